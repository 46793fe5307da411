// The page-facing API, injected into the page's own world of the top frame at document start.
// It holds no privilege: it only talks, through DOM events with string details, to the bridge in
// the isolated world, which alone can reach the native side and which adds the page's origin itself.
(() => {
  'use strict';
  if (window.zuvoDesktop) return;
  const CALL = 'zuvo-desktop:call';
  const REPLY = 'zuvo-desktop:reply';
  const EVENT = 'zuvo-desktop:event';
  // Captured now, so a page that later replaces these cannot confuse its own calls.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const pending = new Map();
  const handlers = new Map();
  let nextCall = 0;
  let nextHandler = 0;

  // Calls and answers cross between the worlds in batches (one DOM event for many), separated by
  // NUL, which JSON text never contains unescaped.
  const SEP = '\u0000';
  listen.call(doc, REPLY, (e) => {
    if (typeof e.detail !== 'string') return;
    for (const text of e.detail.split(SEP)) {
      const nl = text.indexOf('\n');
      const id = Number(text.slice(0, nl));
      const call = pending.get(id);
      if (!call) continue;
      pending.delete(id);
      let answer;
      try { answer = parse(text.slice(nl + 1)); } catch (err) { call.reject('malformed answer from the application'); continue; }
      if (answer.ok) call.resolve(answer.value); else call.reject(answer.error);
    }
  });

  let outbox = [];
  const flush = () => {
    const batch = outbox;
    outbox = [];
    dispatch.call(doc, new Custom(CALL, { detail: batch.join(SEP) }));
  };

  listen.call(doc, EVENT, (e) => {
    if (typeof e.detail !== 'string') return;
    let message;
    try { message = parse(e.detail); } catch (err) { return; }
    for (const [id, h] of handlers) {
      if (h.event !== message.event) continue;
      try { h.handler({ event: message.event, id, payload: message.payload }); } catch (err) { console.error(err); }
    }
  });

  function invoke(command, args) {
    return new Promise((resolve, reject) => {
      if (typeof command !== 'string') { reject('the command name must be a string'); return; }
      let body;
      try {
        // Spelled out rather than stringified as one object: no wrapper object per call. Arguments
        // JSON cannot express (a function, a symbol) are sent as no arguments, as before.
        const json = args === undefined ? undefined : stringify(args);
        body = '{"cmd":' + stringify(command) + ',"args":' + (json === undefined ? '{}' : json) + '}';
      } catch (err) {
        reject('the arguments of ' + command + ' cannot be sent: ' + (err && err.message ? err.message : String(err)));
        return;
      }
      const id = ++nextCall;
      pending.set(id, { resolve, reject });
      outbox.push(id + '\n' + body);
      if (outbox.length === 1) queueMicrotask(flush);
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
