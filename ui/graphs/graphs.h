// The result graphs: the success-probability graph of the current options (one new
// window per opening) and the single HCP frequency graph window.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "scan/run_state.h"
#include "ui/graphs/probability_graph.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class GraphWindow;

class GraphWindows : public QObject {
  Q_OBJECT

 public:
  GraphWindows(UiState& ui, RunState& run);
  ~GraphWindows() override;
  GraphWindows(const GraphWindows&) = delete;
  GraphWindows& operator=(const GraphWindows&) = delete;

  // View Graph: a new window "Graph" + OptionCode drawn from the tally file of the
  // current options (an open one of that caption is brought forward first).
  void OpenProbabilityGraph();
  // Additional Graph: "[Frequency vs HCP]", only raised when it is open.
  void OpenHcpFrequencyGraph();
  // Closed whenever the main window recomputes its buttons.
  void CloseHcpFrequencyGraph();
  // While a scan counts into the run (busy), an opening leaves the run's counts alone.
  void SetRunBusy(bool busy) { runBusy_ = busy; }

  // For tests: the open windows, the last message shown, and a probe into the drawings.
  QList<GraphWindow*> ProbabilityWindows() const;
  GraphWindow* HcpWindow() const { return hcpWindow_; }
  QMessageBox* LastMessage() const { return lastMessage_; }
  DrawingProbe probe;

 signals:
  // An opening found its file gone: the buttons that offer it need another look.
  void resultFileMissing();
  // A graph window asks for the comment window on its topic (ui.commentTopic).
  void commentRequested();
  // A graph window closed: the comment window goes with it.
  void graphClosed();
  // A word for the message line.
  void told(const QString& message);

 private:
  // A new window, its signals passed on as this object's.
  GraphWindow* NewWindow(const QString& caption);
  // A message that does not block: the opening goes on (or ends) at once.
  void ShowMessage(const QString& text);
  void ReportMissingFile(const QString& file, const std::string& detail);

  UiState& ui_;
  RunState& run_;
  bool runBusy_ = false;
  QList<QPointer<GraphWindow>> probabilityWindows_;
  QPointer<GraphWindow> hcpWindow_;
  QPointer<QMessageBox> lastMessage_;
  // Cleared when this object goes, so a drawing still waiting in a pause touches nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestro::ui
