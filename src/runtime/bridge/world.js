// The bridge proper: runs in an isolated script world of the top frame, the only place where the
// native reply handler exists. Pages cannot reach this world; cross-origin frames get nothing.
// It reaches the page-facing script through the Text node that script hands over (see there).
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.zuvo;
  const doc = document;
  const SEP = '\u0000';
  let link = null;
  // This world's own view of the document's origin, which the page cannot redefine. A document
  // keeps its origin for its whole life; a new document gets a new run of this script.
  let origin = '';
  const replyEvent = new Event('zuvo-desktop:reply');

  // Answers go back in batches too: while more answers are due, they wait for the next task (a
  // MessageChannel tick) so that one event carries many; the last one due goes at once, so a lone
  // call never waits.
  let due = 0;
  let outbox = [];
  let tickPending = false;
  const flush = () => {
    if (outbox.length === 0) return;
    const batch = outbox;
    outbox = [];
    link.data = batch.length === 1 ? batch[0] : batch.join(SEP);
    link.dispatchEvent(replyEvent);
  };
  const tick = new MessageChannel();
  tick.port1.onmessage = () => { tickPending = false; flush(); };
  const answer = (id, text) => {
    due--;
    outbox.push(id + '\n' + text);
    if (due === 0) {
      flush();
    } else if (!tickPending) {
      tickPending = true;
      tick.port2.postMessage(0);
    }
  };
  // The native side sends every answer as the reply's error message (plain text is the quicker way
  // through WebKit), so an answer mostly arrives as a rejection whose message is the JSON answer.
  // Anything else is a failure of the channel itself.
  const failure = (err) => JSON.stringify({ ok: false, error: String(err && err.message ? err.message : err) });
  const answerText = (err) => {
    const text = typeof err === 'string' ? err : err && err.message;
    return typeof text === 'string' && text.startsWith('{') ? text : failure(err);
  };

  // One call, "id\nargs\ncommand", goes to the native side as "origin\nargs\ncommand".
  const send = (text) => {
    const nl = text.indexOf('\n');
    if (nl < 0) return;
    const id = text.slice(0, nl);
    due++;
    channel.postMessage(origin + text.slice(nl)).then((reply) => answer(id, reply), (err) => answer(id, answerText(err)));
  };
  const onCall = () => {
    const text = link.data;
    if (text.indexOf(SEP) < 0) { send(text); return; }
    for (const one of text.split(SEP)) send(one);
  };

  // The first node handed over is the page script's: it runs at document start, before anything
  // of the page itself. Later offers are ignored.
  doc.addEventListener('zuvo-desktop:link', (e) => {
    if (link !== null || !(e.relatedTarget instanceof Text)) return;
    link = e.relatedTarget;
    origin = location.origin;
    link.addEventListener('zuvo-desktop:call', onCall);
    link.dispatchEvent(new Event('zuvo-desktop:linked'));
  });
  doc.dispatchEvent(new Event('zuvo-desktop:ready'));

  globalThis.__zuvoBridge = Object.freeze({
    deliver(text) {
      if (link !== null) link.dispatchEvent(new CustomEvent('zuvo-desktop:event', { detail: text }));
    },
  });
})();
