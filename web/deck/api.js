// The deck's server: the event stream and the commands. Every request carries
// the run's token, which the server put in the page it served.

const token = document.querySelector('meta[name="deck-token"]')?.content ?? '';

// A server address with the token, for what the page opens by its address (the
// stream, a download).
export const withToken = (path) => `${path}${path.includes('?') ? '&' : '?'}token=${encodeURIComponent(token)}`;

// POSTs a command; resolves to {ok, status, body}.
export async function command(path, body = {}) {
  const res = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Deck-Token': token },
    body: JSON.stringify(body),
  });
  let data = {};
  try { data = await res.json(); } catch { /* an empty answer */ }
  return { ok: res.ok, status: res.status, body: data };
}

// GETs a JSON resource of the server.
export async function fetchJson(path) {
  const res = await fetch(path, { headers: { 'X-Deck-Token': token } });
  return res.json();
}

// Opens the stream. Numbered messages (event, sample, reset, report, look) come to
// onOrdered once each and in order; the browser resumes after the last one
// seen when the connection drops (Last-Event-ID). The server keeps older
// samples thinned: when it passes over numbers it no longer holds it says so
// first (`skipped`, to onSkipped). A number that skips one it did not announce
// is counted as a gap, which must never happen.
export function openStream({ onOrdered, onState, onStatus, onSkipped }) {
  const stats = { lastId: 0, gaps: 0, ordered: 0, skippedTo: 0, skipped: 0 };
  const es = new EventSource(withToken('/api/stream'));
  const ordered = (kind) => (e) => {
    const id = Number(e.lastEventId);
    if (id <= stats.lastId) return;  // seen before a reconnection
    if (id !== stats.lastId + 1 && id > stats.skippedTo + 1) stats.gaps += 1;
    stats.lastId = id;
    stats.ordered += 1;
    onOrdered(kind, JSON.parse(e.data));
  };
  for (const kind of ['event', 'sample', 'reset', 'report', 'look']) es.addEventListener(kind, ordered(kind));
  es.addEventListener('state', (e) => onState(JSON.parse(e.data)));
  es.addEventListener('skipped', (e) => {
    const s = JSON.parse(e.data);
    stats.skippedTo = Math.max(stats.skippedTo, s.to);
    stats.skipped += s.left;
    onSkipped?.(s);
  });
  es.onopen = () => onStatus('connected');
  es.onerror = () => onStatus(es.readyState === EventSource.CLOSED ? 'closed' : 'reconnecting');
  return stats;
}
