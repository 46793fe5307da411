// Sends what a page saw to the development service, which keeps it for the harness to read.
window.devReport = (report) =>
  fetch('/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) })
    .catch(() => {});
// Turns a call into a plain record: {ok, value} or {ok: false, error}.
window.settle = (promise) => promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
