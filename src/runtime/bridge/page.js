// The page-facing API, injected into the page's own world of the top frame at document start.
// It holds no privilege: it only talks to the bridge in the isolated world, which alone can reach
// the native side and which adds the page's origin itself.
//
// The two worlds share DOM nodes, not JavaScript objects, so they talk through a Text node that is
// never put into the document: the text travels in the node's data, and an event on the node tells
// the other side to read it. Only these two scripts hold the node: other scripts of the page can
// neither read the answers nor forge them, and no event of ours ever reaches the document.
(() => {
  'use strict';
  if (window.zuvoDesktop) return;
  // Captured now, so a page that later replaces these cannot confuse its own calls.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const { get: readText, set: writeText } = Object.getOwnPropertyDescriptor(CharacterData.prototype, 'data');
  const parse = JSON.parse;
  const stringify = JSON.stringify;

  const link = doc.createTextNode('');
  const callEvent = new Event('zuvo-desktop:call');
  const pending = new Map();
  const handlers = new Map();
  let nextCall = 0;
  let nextHandler = 0;

  // Either script may run first, so whichever comes second completes the handshake: the bridge
  // asks with "ready", this side answers by handing over the node as the related target, and the
  // bridge confirms on the node, after which nothing on the document can make this side announce
  // the node again where the page's own scripts would see it.
  const announce = () => { dispatch.call(doc, new MouseEvent('zuvo-desktop:link', { relatedTarget: link })); };
  listen.call(doc, 'zuvo-desktop:ready', announce, { once: true });
  listen.call(link, 'zuvo-desktop:linked', () => { unlisten.call(doc, 'zuvo-desktop:ready', announce); }, { once: true });
  announce();

  // Calls and answers cross between the worlds in batches (one event for many), separated by NUL,
  // which neither JSON text nor an origin contains. A call is "id\nargs\ncommand": the arguments
  // are JSON text without line breaks, so the name may hold line breaks; a name holding NUL, or one
  // that starts with a quote, travels as a JSON string.
  const SEP = '\u0000';
  const settle = (text) => {
    const nl = text.indexOf('\n');
    const id = Number(text.slice(0, nl));
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    let answer;
    try { answer = parse(text.slice(nl + 1)); } catch (err) { call.reject('malformed answer from the application'); return; }
    if (answer.ok) call.resolve(answer.value); else call.reject(answer.error);
  };
  listen.call(link, 'zuvo-desktop:reply', () => {
    const text = readText.call(link);
    if (text.indexOf(SEP) < 0) { settle(text); return; }
    for (const one of text.split(SEP)) settle(one);
  });

  listen.call(link, 'zuvo-desktop:event', (e) => {
    if (typeof e.detail !== 'string') return;
    let message;
    try { message = parse(e.detail); } catch (err) { return; }
    for (const [id, h] of handlers) {
      if (h.event !== message.event) continue;
      try { h.handler({ event: message.event, id, payload: message.payload }); } catch (err) { console.error(err); }
    }
  });

  // A call made while nothing is in flight leaves at once (a lone call never waits); calls made
  // while others are in flight go together at the next microtask checkpoint.
  let outbox = null;
  const send = (text) => {
    writeText.call(link, text);
    dispatch.call(link, callEvent);
  };
  const flush = () => {
    const batch = outbox;
    outbox = null;
    send(batch.length === 1 ? batch[0] : batch.join(SEP));
  };

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      if (typeof command !== 'string') { reject('the command name must be a string'); return; }
      let json;
      try {
        // Arguments JSON cannot express (a function, a symbol) are sent as no arguments.
        json = args === undefined ? undefined : stringify(args);
      } catch (err) {
        reject('the arguments of ' + command + ' cannot be sent: ' + (err && err.message ? err.message : String(err)));
        return;
      }
      const id = ++nextCall;
      const name = command.indexOf(SEP) < 0 && command[0] !== '"' ? command : stringify(command);
      const text = id + '\n' + (json === undefined ? '{}' : json) + '\n' + name;
      const idle = pending.size === 0;
      pending.set(id, { resolve, reject });
      if (idle) {
        send(text);
      } else if (outbox === null) {
        outbox = [text];
        queueMicrotask(flush);
      } else {
        outbox.push(text);
      }
    });
  }

  async function listenTo(event, handler) {
    if (typeof event !== 'string') throw 'the event name must be a string';
    if (typeof handler !== 'function') throw 'the event handler must be a function';
    const id = ++nextHandler;
    handlers.set(id, { event, handler });
    try {
      await invoke('plugin:event|listen', { event, handler: id });
    } catch (err) {
      handlers.delete(id);
      throw err;
    }
    return () => {
      if (!handlers.delete(id)) return Promise.resolve();
      return invoke('plugin:event|unlisten', { event, eventId: id });
    };
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload: payload === undefined ? null : payload });
  }

  Object.defineProperty(window, 'zuvoDesktop', {
    value: Object.freeze({ invoke, listen: listenTo, emit }),
    writable: false, enumerable: false, configurable: false,
  });
})();
