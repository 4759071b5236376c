// The deck's server: the event stream and the commands.

// POSTs a command; resolves to {ok, status, body}.
export async function command(path, body = {}) {
  const res = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  let data = {};
  try { data = await res.json(); } catch { /* an empty answer */ }
  return { ok: res.ok, status: res.status, body: data };
}

// Opens the stream. Numbered messages (event, sample, reset, report, look) come to
// onOrdered once each and in order; the browser resumes after the last one
// seen when the connection drops (Last-Event-ID). A number that skips one is
// counted as a gap, which must never happen.
export function openStream({ onOrdered, onState, onStatus }) {
  const stats = { lastId: 0, gaps: 0, ordered: 0 };
  const es = new EventSource('/api/stream');
  const ordered = (kind) => (e) => {
    const id = Number(e.lastEventId);
    if (id <= stats.lastId) return;  // seen before a reconnection
    if (id !== stats.lastId + 1) stats.gaps += 1;
    stats.lastId = id;
    stats.ordered += 1;
    onOrdered(kind, JSON.parse(e.data));
  };
  for (const kind of ['event', 'sample', 'reset', 'report', 'look']) es.addEventListener(kind, ordered(kind));
  es.addEventListener('state', (e) => onState(JSON.parse(e.data)));
  es.onopen = () => onStatus('connected');
  es.onerror = () => onStatus(es.readyState === EventSource.CLOSED ? 'closed' : 'reconnecting');
  return stats;
}
