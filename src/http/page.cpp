/*
 * Holds the web page, its style sheet and its script as raw strings compiled into the program.
 * Each is returned as a view of a string literal, so the views stay valid for the whole run. The
 * HTML links the other two as /page.css and /page.js, and its element ids are the hooks the script
 * looks up. The script reads only this server's JSON: /jobs?limit=50 for the list, /jobs/N for a
 * job's findings_list and findings_truncated, and /runs for the numbered runs. It relies on the
 * field names job_json writes.
 */
#include "http/page.h"

namespace karvel::http {

// The page starts with the runs table and the viewer hidden, the empty-state note hidden and the
// status reading Loading…. The script shows the runs once /runs lists any, the note once a listing
// has no job, and the viewer when a ticket is opened. The viewer's frame starts with class full
// and the 100 % button pressed, the same state openTicket sets on every opening. The buttons and
// the link inside the viewer are the stops its Tab handling cycles through.
std::string_view page_html() {
  return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>karvel serve: jobs</title>
<link rel="stylesheet" href="/page.css">
<script src="/page.js" defer></script>
</head>
<body>
<header>
  <h1>Jobs received</h1>
  <p id="status" role="status" aria-live="polite">Loading…</p>
</header>
<main>
  <section id="runs-section" aria-labelledby="runs-title" hidden>
    <h2 id="runs-title">Numbered runs</h2>
    <table id="runs">
      <thead><tr><th scope="col">Run</th><th scope="col">Tickets</th><th scope="col">Printed</th>
        <th scope="col">In doubt</th><th scope="col">Not yet sent</th><th scope="col">Printers</th>
        <th scope="col">State</th></tr></thead>
      <tbody></tbody>
    </table>
  </section>
  <p id="empty" hidden>No job has arrived yet. Send one to the printer port, or POST it to <code>/jobs</code>.</p>
  <ol id="jobs" aria-label="Jobs, newest first"></ol>
</main>
<section id="viewer" role="dialog" aria-modal="true" aria-labelledby="viewer-title" hidden>
  <div class="toolbar">
    <h2 id="viewer-title">Ticket</h2>
    <div role="group" aria-label="Zoom">
      <button type="button" id="zoom-fit" aria-pressed="false">Fit</button>
      <button type="button" id="zoom-full" aria-pressed="true">100 %</button>
    </div>
    <a id="viewer-link" href="#">Open picture</a>
    <button type="button" id="viewer-close">Close <kbd>Esc</kbd></button>
  </div>
  <div id="viewer-frame" class="full" tabindex="0" aria-label="Ticket picture, scrollable">
    <img id="viewer-image" alt="">
  </div>
</section>
</body>
</html>
)html";
}

// setZoom sets the fit and full classes on #viewer-frame. fit bounds the picture by the frame,
// while full shows it unscaled and lets the frame scroll. Pixelated rendering keeps a ticket's
// dots sharp when the 300 px wide thumbnails or the viewer scale them. The new class outlines jobs
// that arrive after the first load, and cut marks a cut-off job and its error. #viewer[hidden] is
// needed because the display: flex rule would otherwise override the hidden attribute.
std::string_view page_css() {
  return R"css(:root { color-scheme: light; --line: #c8c8c8; --muted: #555; --accent: #0b57d0; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.4 system-ui, sans-serif; color: #111; background: #f4f4f4; }
header { display: flex; align-items: baseline; gap: 1em; padding: 0.6em 1em; background: #fff;
  border-bottom: 1px solid var(--line); position: sticky; top: 0; z-index: 1; }
h1 { font-size: 1.2em; margin: 0; }
#status { margin: 0; color: var(--muted); }
main { padding: 1em; max-width: 1000px; }
ol#jobs { list-style: none; margin: 0; padding: 0; }
.job { background: #fff; border: 1px solid var(--line); border-radius: 4px; margin: 0 0 1em; padding: 0.6em 0.9em; }
.job.new { outline: 2px solid var(--accent); }
.job h2 { font-size: 1.05em; margin: 0 0 0.3em; }
.facts { display: flex; flex-wrap: wrap; gap: 0.2em 1.4em; margin: 0 0 0.5em; }
.facts div { display: flex; gap: 0.35em; }
.facts dt { color: var(--muted); }
.facts dd { margin: 0; }
.cut { color: #a00; font-weight: 600; }
.tickets { display: flex; flex-wrap: wrap; gap: 0.6em; margin: 0.4em 0; }
.ticket { padding: 2px; border: 1px solid var(--line); background: #fff; cursor: zoom-in; width: 300px; }
.ticket img { display: block; width: 100%; height: auto; image-rendering: pixelated; }
.more { color: var(--muted); align-self: center; }
button, a { font: inherit; }
button:focus-visible, a:focus-visible, summary:focus-visible, #viewer-frame:focus-visible {
  outline: 3px solid var(--accent); outline-offset: 2px; }
details ul { margin: 0.3em 0; padding-left: 1.4em; }
#viewer { position: fixed; inset: 0; background: rgba(20, 20, 20, 0.92); display: flex; flex-direction: column; z-index: 2; }
#viewer[hidden] { display: none; }
.toolbar { display: flex; align-items: center; gap: 1em; padding: 0.5em 1em; background: #fff; }
.toolbar h2 { font-size: 1em; margin: 0; flex: 1; }
.toolbar [aria-pressed="true"] { background: var(--accent); color: #fff; border-color: var(--accent); }
#viewer-frame { flex: 1; overflow: auto; padding: 1em; }
#viewer-frame img { background: #fff; display: block; margin: auto; image-rendering: pixelated; }
#viewer-frame.fit img { max-width: 100%; max-height: 100%; }
#viewer-frame.full img { max-width: none; max-height: none; }
#runs-section { margin: 0 0 1.2em; }
#runs-section h2 { font-size: 1.05em; margin: 0 0 0.4em; }
#runs { border-collapse: collapse; background: #fff; }
#runs th, #runs td { border: 1px solid var(--line); padding: 0.25em 0.6em; text-align: left; }
#runs td.number { text-align: right; font-variant-numeric: tabular-nums; }
)css";
}

// refresh runs every second. It walks the newest-first listing until the first job already shown
// and inserts each new job above the old ones in order, so it depends on the listing's order. At
// most 50 items stay, dropped from the bottom and from the map. A job shows at most 12 tickets,
// and the rest are counted from job.tickets: 30 tickets give "and 18 more". Findings are fetched
// once, on first opening. The viewer keeps Tab inside it, closes on Escape and gives focus back to
// the opening button. size() turns 1536 into 1.5 KiB.
std::string_view page_script() {
  return R"js("use strict";
// Polls /jobs and adds each new job at the top; nothing is fetched from
// anywhere but this server.
(function () {
  const list = document.getElementById("jobs");
  const status = document.getElementById("status");
  const empty = document.getElementById("empty");
  const viewer = document.getElementById("viewer");
  const frame = document.getElementById("viewer-frame");
  const image = document.getElementById("viewer-image");
  const fitButton = document.getElementById("zoom-fit");
  const fullButton = document.getElementById("zoom-full");
  const shown = new Map();  // job number -> its element
  const ticketsShown = 12;
  let opener = null;
  let first = true;

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function size(bytes) {
    if (bytes < 1024) return bytes + " bytes";
    if (bytes < 1048576) return (bytes / 1024).toFixed(1) + " KiB";
    if (bytes < 1073741824) return (bytes / 1048576).toFixed(1) + " MiB";
    return (bytes / 1073741824).toFixed(2) + " GiB";
  }

  function fact(facts, name, value, className) {
    const row = element("div");
    row.append(element("dt", name), element("dd", value, className));
    facts.append(row);
  }

  function setZoom(full) {
    frame.className = full ? "full" : "fit";
    fullButton.setAttribute("aria-pressed", String(full));
    fitButton.setAttribute("aria-pressed", String(!full));
  }

  function openTicket(job, k, url, button) {
    opener = button;
    image.src = url;
    image.alt = "Ticket " + k + " of job " + job + " at its printed dots";
    document.getElementById("viewer-title").textContent = "Job " + job + ", ticket " + k;
    document.getElementById("viewer-link").href = url;
    setZoom(true);
    viewer.hidden = false;
    fullButton.focus();
  }

  function closeViewer() {
    viewer.hidden = true;
    image.removeAttribute("src");
    if (opener) opener.focus();
  }

  async function loadFindings(job, details) {
    if (details.dataset.loaded) return;
    details.dataset.loaded = "yes";
    const list = element("ul");
    try {
      const answer = await fetch("/jobs/" + job, { cache: "no-store" });
      const body = await answer.json();
      for (const f of body.findings_list || []) list.append(element("li", "byte " + f.offset + ": " + f.message));
      if (body.findings_truncated) list.append(element("li", "… and more in the job's findings file"));
    } catch (e) {
      list.append(element("li", "cannot load the findings: " + e));
    }
    details.append(list);
  }

  function jobItem(job) {
    const item = element("li", undefined, "job");
    item.dataset.job = job.number;
    const article = element("article");
    article.setAttribute("aria-labelledby", "job-" + job.number);
    const title = element("h2", "Job " + job.number);
    title.id = "job-" + job.number;
    const facts = element("dl", undefined, "facts");
    fact(facts, "finished", job.finished.replace("T", " ").replace("Z", " UTC"));
    fact(facts, "from", job.peer);
    fact(facts, "size", size(job.bytes));
    fact(facts, "tickets", String(job.tickets));
    fact(facts, "findings", String(job.findings));
    fact(facts, "state", job.complete ? "complete" : "cut off", job.complete ? "" : "cut");
    if (job.error) fact(facts, "error", job.error, "cut");
    const bytes = element("a", "Job bytes (job-" + job.number + ".prn)");
    bytes.href = job.bytes_url;
    const tickets = element("div", undefined, "tickets");
    job.ticket_urls.slice(0, ticketsShown).forEach(function (url, i) {
      const k = i + 1;
      const button = element("button", undefined, "ticket");
      button.type = "button";
      button.setAttribute("aria-label", "Ticket " + k + " of job " + job.number + ": open at 100 %");
      const picture = element("img");
      picture.src = url;
      picture.alt = "";
      picture.loading = "lazy";
      button.append(picture);
      button.addEventListener("click", function () { openTicket(job.number, k, url, button); });
      tickets.append(button);
    });
    // The listing names a page of the pictures; the job says how many it has.
    const more = job.tickets - Math.min(job.ticket_urls.length, ticketsShown);
    if (more > 0) tickets.append(element("span", "and " + more + " more tickets", "more"));
    article.append(title, facts, bytes, tickets);
    if (job.findings > 0) {
      const details = element("details");
      details.append(element("summary", job.findings === 1 ? "1 finding" : job.findings + " findings"));
      details.addEventListener("toggle", function () { if (details.open) loadFindings(job.number, details); });
      article.append(details);
    }
    item.append(article);
    return item;
  }

  async function refresh() {
    try {
      const answer = await fetch("/jobs?limit=50", { cache: "no-store" });
      if (!answer.ok) throw new Error("HTTP " + answer.status);
      const jobs = (await answer.json()).jobs;
      // Newest first: new jobs go above the ones shown, in order.
      let before = list.firstChild;
      for (const job of jobs) {
        if (shown.has(job.number)) break;
        const item = jobItem(job);
        if (!first) item.classList.add("new");
        shown.set(job.number, item);
        list.insertBefore(item, before);
      }
      while (list.children.length > 50) {
        const last = list.lastChild;
        shown.delete(Number(last.dataset.job));
        last.remove();
      }
      empty.hidden = jobs.length > 0;
      status.textContent = "Live: " + jobs.length + (jobs.length === 1 ? " job" : " jobs") +
        ", checked " + new Date().toLocaleTimeString();
      first = false;
    } catch (e) {
      status.textContent = "Cannot reach the server (" + e.message + "); trying again";
    }
  }

  // The numbered runs in the ledger, read only: a row a run.
  const runsSection = document.getElementById("runs-section");
  const runsBody = document.querySelector("#runs tbody");
  async function refreshRuns() {
    try {
      const answer = await fetch("/runs", { cache: "no-store" });
      if (!answer.ok) return;
      const runs = (await answer.json()).runs;
      const rows = runs.map(function (run) {
        const row = document.createElement("tr");
        const cell = function (text, className) { row.append(element("td", String(text), className)); };
        cell(run.name);
        cell(run.tickets, "number");
        cell(run.counts.printed, "number");
        cell(run.counts.in_doubt, "number");
        cell(run.counts.not_sent, "number");
        cell(run.printers.map(function (p) { return p.address; }).join(", "));
        cell(run.running ? "running" : run.state);
        return row;
      });
      runsBody.replaceChildren.apply(runsBody, rows);
      runsSection.hidden = runs.length === 0;
    } catch (e) {
      // The jobs' status line already says when the server cannot be reached.
    }
  }

  fitButton.addEventListener("click", function () { setZoom(false); });
  fullButton.addEventListener("click", function () { setZoom(true); });
  document.getElementById("viewer-close").addEventListener("click", closeViewer);
  document.addEventListener("keydown", function (event) {
    if (viewer.hidden) return;
    if (event.key === "Escape") closeViewer();
    // Focus stays inside the open viewer.
    if (event.key === "Tab") {
      const stops = viewer.querySelectorAll("button, a, [tabindex='0']");
      const firstStop = stops[0], lastStop = stops[stops.length - 1];
      if (event.shiftKey && document.activeElement === firstStop) { lastStop.focus(); event.preventDefault(); }
      else if (!event.shiftKey && document.activeElement === lastStop) { firstStop.focus(); event.preventDefault(); }
    }
  });

  refresh();
  setInterval(refresh, 1000);
  refreshRuns();
  setInterval(refreshRuns, 2000);
})();
)js";
}

}  // namespace karvel::http
