/*
 * Turns a request path into a Route: fixed paths match exactly, "/runs/NAME" keeps the rest as the
 * run's name, and "/jobs/..." goes to job_route. A path that fits none, or whose number fails
 * positive_number, gives a default Route: unknown, job and ticket 0.
 */
#include "http/route.h"

namespace karvel::http {
namespace {

// substr clamps, so a shorter text just compares unequal.
bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "/jobs/N" and what follows N.
Route job_route(std::string_view rest) {
  Route route;
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    // With no slash, "12.prn" names job 12's bytes and "12" the job itself; "012" or "12.txt"
    // reads as 0, so unknown.
    if (ends_with(rest, ".prn")) {
      route.job = positive_number(rest.substr(0, rest.size() - 4));
      route.resource = route.job ? Resource::job_bytes : Resource::unknown;
      return route;
    }
    route.job = positive_number(rest);
    route.resource = route.job ? Resource::job : Resource::unknown;
    return route;
  }
  route.job = positive_number(rest.substr(0, slash));
  std::string_view ticket = rest.substr(slash);
  constexpr std::string_view tickets = "/tickets/";
  // Returning {} also drops the job number set just above.
  if (route.job == 0 || !starts_with(ticket, tickets) || !ends_with(ticket, ".png")) return {};
  // Both checks passing means at least 13 characters, so the length cannot wrap; "/tickets/7.png"
  // keeps "7".
  ticket = ticket.substr(tickets.size(), ticket.size() - tickets.size() - 4);
  route.ticket = positive_number(ticket);
  if (route.ticket == 0) return {};
  route.resource = Resource::job_ticket;
  return route;
}

}  // namespace

unsigned positive_number(std::string_view text) {
  if (text.empty() || text.size() > 9 || text.front() == '0') return 0;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

Route route_of(std::string_view path) {
  if (path == "/") return {Resource::page};
  if (path == "/page.css") return {Resource::page_style};
  if (path == "/page.js") return {Resource::page_script};
  if (path == "/jobs") return {Resource::jobs};
  if (path == "/render") return {Resource::render};
  if (path == "/check") return {Resource::check};
  if (path == "/print") return {Resource::print};
  if (path == "/runs") return {Resource::runs};
  constexpr std::string_view runs = "/runs/";
  if (starts_with(path, runs) && path.size() > runs.size()) {
    Route route{Resource::run};
    // The name views the caller's path, so the Route must not outlive it.
    route.run = path.substr(runs.size());
    return route;
  }
  constexpr std::string_view jobs = "/jobs/";
  if (starts_with(path, jobs)) return job_route(path.substr(jobs.size()));
  return {};
}

}  // namespace karvel::http
