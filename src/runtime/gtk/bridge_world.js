// The bridge proper: runs in an isolated script world of the top frame, the only place where the
// native reply handler exists. Pages cannot reach this world; cross-origin frames get nothing.
(() => {
  'use strict';
  const channel = window.webkit.messageHandlers.zuvo;
  const doc = document;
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
    doc.dispatchEvent(new CustomEvent('zuvo-desktop:reply', { detail: batch.join('\u0000') }));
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
  doc.addEventListener('zuvo-desktop:call', (e) => {
    if (typeof e.detail !== 'string') return;
    // location here is this world's own view of the document: the page cannot redefine it.
    const origin = location.origin + '\n';
    for (const text of e.detail.split('\u0000')) {  // a batch of calls; see the page-side script
      const nl = text.indexOf('\n');
      if (nl < 0) continue;
      const id = text.slice(0, nl);
      due++;
      channel.postMessage(origin + text.slice(nl + 1)).then(
        (reply) => answer(id, reply),
        (err) => answer(id, JSON.stringify({ ok: false, error: String(err && err.message ? err.message : err) })));
    }
  });
  globalThis.__zuvoBridge = Object.freeze({
    deliver(text) { doc.dispatchEvent(new CustomEvent('zuvo-desktop:event', { detail: text })); },
  });
})();
