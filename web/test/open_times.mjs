// What the opening benchmarks note in the page and how they print it.

export const percentile = (values, p) => values.slice().sort((a, b) => a - b)[Math.ceil(values.length * p) - 1];
export const figures = (values) => `p50 ${percentile(values, 0.5).toFixed(0)} ms, ` +
  `p95 ${percentile(values, 0.95).toFixed(0)} ms, max ${Math.max(...values).toFixed(0)} ms`;

// Notes, in the page's own clock (0 at navigation), when the timeline first
// shows a frame and when it stops growing. Run in the page before its own
// scripts (page.addInitScript).
export function noteTimes() {
  window.benchTimes = {};
  new MutationObserver(() => {
    const scrubber = document.getElementById('scrubber'), timeline = document.getElementById('timeline');
    if (!scrubber || !timeline) return;
    if (window.benchTimes.shown === undefined && scrubber.getAttribute('aria-valuetext')) {
      window.benchTimes.shown = performance.now();
      window.benchTimes.frame = Number(scrubber.value);
    }
    if (window.benchTimes.seekable === undefined && window.benchTimes.shown !== undefined &&
        !timeline.classList.contains('growing')) window.benchTimes.seekable = performance.now();
    if (window.benchTimes.all === undefined && timeline.getAttribute('aria-busy') === 'false')
      window.benchTimes.all = performance.now();
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuetext', 'class', 'aria-busy'] });
}
