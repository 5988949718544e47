// The run's progress reports: the only way a handler can ask a run to cancel.
#include "archive/ZipCask.h"

// A report without a handler clears the flag, so a run without handlers never cancels.
void TZCBaseArchiver::ReportOverallProgress(TZCProcessOperation Operation, TZCProgressPhase Phase, double Percent) {
  if (OnOverallProgress)
    OnOverallProgress(this, Percent, Operation, Phase, CancelFlag);
  else
    CancelFlag = false;
}

void TZCBaseArchiver::ReportFileProgress(const std::string& Name, TZCProcessOperation Operation,
                                         TZCProgressPhase Phase, double Percent) {
  if (OnFileProgress)
    OnFileProgress(this, Name, Percent, Operation, Phase, CancelFlag);
  else
    CancelFlag = false;
}
