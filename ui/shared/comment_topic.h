// The pages of the comment window: one on the frequency table and one on each graph.
#pragma once

namespace kestro::ui {

enum class CommentTopic { kTable, kProbabilityGraph, kHcpGraph };

}  // namespace kestro::ui
