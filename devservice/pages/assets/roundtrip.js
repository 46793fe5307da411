// Round-trip measurement shared by the bridge and the bare-channel pages: `call()` sends one
// trivial message and resolves with its answer. performance.now() steps by whole milliseconds in
// this WebKit, so the sequential latency is the mean of each batch of calls, and the median over
// the batches; a batch lasts ~60-80 ms, so one step of the clock is under 2 % of the result.
window.measureRoundTrip = async (channel, call) => {
  const batches = 31, perBatch = 400, concurrent = 10000;
  // Let start-up work finish first (the app loads its hidden tray panel after the first page).
  await new Promise((resolve) => setTimeout(resolve, 2000));
  for (let i = 0; i < 1000; i++) await call();  // warm-up, long enough for the JIT to settle
  const means = [];
  for (let b = 0; b < batches; b++) {
    const t0 = performance.now();
    for (let i = 0; i < perBatch; i++) await call();
    means.push((performance.now() - t0) / perBatch);
  }
  means.sort((a, b) => a - b);
  // One burst is a single sample at the mercy of whatever else the machine does in that half
  // second: take the median of several.
  const bursts = [];
  for (let b = 0; b < 5; b++) {
    const t0 = performance.now();
    const all = [];
    for (let i = 0; i < concurrent; i++) all.push(call());
    await Promise.all(all);
    bursts.push(performance.now() - t0);
  }
  bursts.sort((a, b) => a - b);
  const concurrentMs = bursts[2];
  devReport({ kind: 'bench-roundtrip', channel, sequentialMedianMs: means[Math.floor(batches / 2)],
              concurrentCalls: concurrent, concurrentMs });
};
