/*
 * Maps charts to 32-bit handles and back through one process-wide pair of hash maps kept in step.
 * ChartLinkOf hands out a handle on the first request, ChartFromLink looks it up, and
 * ReleaseChartLink drops both entries.
 */
#include "panel/chartlink.h"

#include <unordered_map>

namespace kiv {

namespace {
struct Links {
  std::unordered_map<std::int32_t, TCustomKivPanel*> charts;
  std::unordered_map<TCustomKivPanel*, std::int32_t> handles;
  std::int32_t next = 1;
};
Links& Table() {
  static Links links;
  return links;
}
}  // namespace

std::int32_t ChartLinkOf(TCustomKivPanel* chart) {
  if (!chart) return -1;
  Links& t = Table();
  if (const auto it = t.handles.find(chart); it != t.handles.end()) return it->second;
  // Handles count up from 1, and a released handle is not handed out again.
  const std::int32_t link = t.next++;
  t.handles.emplace(chart, link);
  t.charts.emplace(link, chart);
  return link;
}

TCustomKivPanel* ChartFromLink(std::int32_t link) {
  const Links& t = Table();
  const auto it = t.charts.find(link);
  return it == t.charts.end() ? nullptr : it->second;
}

void ReleaseChartLink(TCustomKivPanel* chart) {
  Links& t = Table();
  const auto it = t.handles.find(chart);
  if (it == t.handles.end()) return;
  t.charts.erase(it->second);
  t.handles.erase(it);
}

}  // namespace kiv
