// Placeholder until the graph windows exist.
#include "ui/graphs.h"

namespace kestro::ui {

GraphWindows::GraphWindows(UiState& ui, RunState& run) : ui_(ui), run_(run) {}
GraphWindows::~GraphWindows() = default;
void GraphWindows::OpenProbabilityGraph() {}
void GraphWindows::OpenHcpFrequencyGraph() {}
void GraphWindows::CloseHcpFrequencyGraph() {}

}  // namespace kestro::ui
