#include "app/folder_mode/folder_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/folder_mode/csv_report.h"
#include "app/folder_mode/folder_check.h"
#include "app/folder_mode/folder_update.h"
#include "app/folder_mode/report_columns.h"
#include "app/folder_mode/report_path.h"
#include "app/jad/error_report.h"
#include "app/jad/interface_texts.h"
#include "app/jad/jad_compose.h"
#include "app/jad/jad_maker.h"
#include "app/jad/manifest_main_section.h"
#include "app/jad/visible_text.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZipCask.h"
#include "platform/FileStatus.h"

namespace {

// MIDP's required attributes, in the report's order of the missing column.
const char* const kRequired[] = {"MIDlet-Name", "MIDlet-Version", "MIDlet-Vendor", "MIDlet-1",
                                 "MicroEdition-Profile", "MicroEdition-Configuration"};

const char* StateName(TJarState State) {
  switch (State) {
    case TJarState::jsWritten: return "written";
    case TJarState::jsWouldWrite: return "would-write";
    case TJarState::jsSkipped: return "skipped";
    case TJarState::jsUpdated: return "updated";
    case TJarState::jsWouldUpdate: return "would-update";
    case TJarState::jsUpToDate: return "up-to-date";
    case TJarState::jsOk: return "ok";
    case TJarState::jsNotOk: return "not-ok";
    case TJarState::jsFailed: break;
  }
  return "failed";
}

struct TColumns {
  std::string Path, JarBytes, JadPath, Name, Vendor, Version, Midlet1, Profile, Configuration, Missing, Message;
};

// Word: the outcome column when it is not the state's own name (a check's code, damaged).
TJarRow Row(TJarState State, const TColumns& C, const std::string& Word = "") {
  TJarRow Out;
  Out.State = State;
  Out.Report = CsvRow({C.Path, Word.empty() ? StateName(State) : Word, C.JarBytes, C.JadPath, C.Name, C.Vendor,
                       C.Version, C.Midlet1, C.Profile, C.Configuration, C.Missing, C.Message});
  if (State == TJarState::jsFailed) Out.Failure = VisibleText(C.Path) + ": " + VisibleText(C.Message);
  Out.Path = C.Path;
  Out.Name = C.Name;
  Out.Vendor = C.Vendor;
  Out.Version = C.Version;
  Out.JarBytes = C.JarBytes.empty() ? -1 : std::stoll(C.JarBytes);
  return Out;
}

// The JAD beside the JAR, in the report path's form.
std::string ReportJadPath(const std::string& ReportJarPath) { return JadPathFor(ReportJarPath); }

// Blanks at both ends go, as a reader of the catalogue expects them gone.
std::string Trimmed(const std::string& V) {
  const size_t B = V.find_first_not_of(" \t");
  if (B == std::string::npos) return "";
  return V.substr(B, V.find_last_not_of(" \t") - B + 1);
}

// The JAD's text is the manifest's main section with its folded lines joined.
void FillAttributes(const std::string& Jad, TColumns& C) {
  std::vector<TMainAttribute> Attributes = ParseMainAttributes(Jad, kRequired);
  for (TMainAttribute& A : Attributes) A.Value = Trimmed(A.Value);
  const auto Value = [&Attributes](const char* Name) {
    const std::string* V = FindMainAttribute(Attributes, Name);
    return V ? *V : std::string();
  };
  C.Name = Value("MIDlet-Name");
  C.Vendor = Value("MIDlet-Vendor");
  C.Version = Value("MIDlet-Version");
  C.Midlet1 = Value("MIDlet-1");
  C.Profile = Value("MicroEdition-Profile");
  C.Configuration = Value("MicroEdition-Configuration");
  for (const char* Name : kRequired) {
    const std::string* V = FindMainAttribute(Attributes, Name);
    if (!V || V->empty()) C.Missing += (C.Missing.empty() ? "" : " ") + std::string(Name);
  }
}

}  // namespace

std::string FolderReportHeader(bool Hashes) {
  return std::string("path,outcome,jar_bytes,jad_path,midlet_name,midlet_vendor,midlet_version,midlet_1,profile,"
                     "configuration,missing,message") +
         (Hashes ? ",crc32,md5,sha1,duplicate_of" : "") + "\r\n";
}

TJarRow MapOutcome(const TFoundJar& Jar, const TJadOutcome& Outcome, const TStepContext& Context) {
  TColumns C;
  C.Path = ReportPath(Jar.Path);
  if (!Outcome.JadPath.empty()) C.JadPath = ReportJadPath(C.Path);
  const int64_t Bytes = Outcome.JarBytes >= 0 ? Outcome.JarBytes : Context.JarBytes;
  if (Bytes >= 0) C.JarBytes = std::to_string(Bytes);
  switch (Outcome.Kind) {
    case TJadOutcomeKind::jkWritten: {
      FillAttributes(Outcome.Jad, C);
      const TJarState State = Context.DryRun ? TJarState::jsWouldWrite : TJarState::jsWritten;
      if (Outcome.Damage.empty()) return Row(State, C);
      // The JAD is made as before; the report and the summary say that phones cannot read it.
      C.Message = Outcome.Damage;
      TJarRow Out = Row(State, C, "damaged");
      Out.Damaged = true;
      Out.Problems.push_back(VisibleText(C.Path) + ": damaged: " + VisibleText(Outcome.Damage));
      return Out;
    }
    case TJadOutcomeKind::jkExists:
      return Row(TJarState::jsSkipped, C);
    case TJadOutcomeKind::jkNotWritten: {
      // The single-JAR mode's text, with what it does not say.
      const std::string Reason =
          Context.PasswordAsked ? "the manifest is password-protected; the folder mode asks for no password"
                                : Outcome.Reason;
      C.Message = ErrorText + (Reason.empty() ? "" : " (" + Reason + ")");
      if (!Outcome.Damage.empty()) C.Message += " (damaged: " + Outcome.Damage + ")";
      return Row(TJarState::jsFailed, C);
    }
    case TJadOutcomeKind::jkError:
      break;
  }
  C.Message = ErrorReportText(Outcome.Message);
  if (Context.PasswordAsked) C.Message += " (the manifest is password-protected)";
  if (!Outcome.Damage.empty()) C.Message += " (damaged: " + Outcome.Damage + ")";
  return Row(TJarState::jsFailed, C);
}

TJarRow ProblemRow(const TFoundJar& Jar) {
  TColumns C;
  C.Path = ReportPath(Jar.Path);
  C.Message = Jar.Problem;
  return Row(TJarState::jsFailed, C);
}

TJarRow OrphanJadRow(const std::string& JadPath) {
  TColumns C;
  C.JadPath = ReportPath(JadPath);
  C.Message = "no JAR beside it has this JAD's name";
  TJarRow Out = Row(TJarState::jsNotOk, C, "no-jar");
  Out.Path.clear();
  Out.Problems.push_back(VisibleText(C.JadPath) + ": no-jar: " + C.Message);
  return Out;
}

TJarRow ModeRow(const TFoundJar& Jar, const TJadOutcome& Outcome, TJarState State, const std::string& Word,
                const std::string& Message) {
  TColumns C;
  C.Path = ReportPath(Jar.Path);
  C.JadPath = ReportJadPath(C.Path);
  if (Outcome.JarBytes >= 0) C.JarBytes = std::to_string(Outcome.JarBytes);
  if (Outcome.Kind == TJadOutcomeKind::jkWritten) FillAttributes(Outcome.Jad, C);
  C.Message = Message;
  TJarRow Out = Row(State, C, Word);
  Out.Damaged = !Outcome.Damage.empty();
  return Out;
}

struct TFolderRun::TWorker {
  // The manifests stay in memory: the scratch folder is made only should a step ask for it.
  explicit TWorker(bool Hash) : Scratch(ScratchRoots(), TScratchOnFirstUse{}) {
    if (Hash) Hasher = std::make_unique<TJarHasher>();
    ConfigureZipCask(Cask);
    // No one to ask in this mode: an encrypted manifest is skipped and reported.
    Cask.OnPassword = [this](TComponent*, const std::string&, std::string&, bool& Skip) {
      PasswordAsked = true;
      Skip = true;
    };
  }
  TZipCask Cask{nullptr};
  TScratchFolder Scratch;
  bool PasswordAsked = false;
  std::unique_ptr<TJarHasher> Hasher;
};

TFolderRun::TFolderRun(const std::vector<TFoundJar>& Jars, const TRunSettings& Settings, TJadStepFunction Step)
    : Jars_(Jars), Settings_(Settings), Step_(Step ? std::move(Step) : TJadStepFunction(MakeJadStep)) {
  Rows_.resize(Jars.size());
  Ready_.assign(Jars.size(), 0);
  const size_t N = std::max<size_t>(1, std::min<size_t>(Settings.Jobs ? Settings.Jobs : 1, Jars.size()));
  for (size_t I = 0; I < N; ++I) Workers_.push_back(std::make_unique<TWorker>(Settings.Hash));
}

TFolderRun::~TFolderRun() {
  Stop();
  Join();
}

void TFolderRun::Start(std::function<void()> OnFinished) {
  OnFinished_ = std::move(OnFinished);
  Running_ = static_cast<unsigned>(Workers_.size());
  for (auto& W : Workers_) Threads_.emplace_back([this, &W] { Work(*W); });
}

void TFolderRun::Join() {
  for (std::thread& T : Threads_)
    if (T.joinable()) T.join();
  Threads_.clear();
}

const std::string& TFolderRun::Current() const {
  static const std::string None;
  const size_t I = Current_.load();
  return I < Jars_.size() ? Jars_[I].Path : None;
}

void TFolderRun::Work(TWorker& W) {
  while (!Stopped_) {
    const size_t I = Next_++;
    if (I >= Jars_.size()) break;
    Current_ = I;
    const TFoundJar& Jar = Jars_[I];
    TJarRow Result;
    TFd Opened;
    const int Folder = Jar.Problem.empty() && Jar.Folder ? Jar.Folder->Open(Opened) : -1;
    const int OpenError = errno;
    // The step, in the JAR's folder.
    const TStepRunner Run = [this, &W, Folder, &Jar](TJadRequest Request, TStepContext& Context) {
      Request.Folder = Folder;
      Request.JarName = Jar.Name;
      W.PasswordAsked = false;
      TJadOutcome Outcome;
      try {
        Outcome = Step_(W.Cask, W.Scratch, Request);
      } catch (const std::exception& Error) {  // the step raises nothing of a JAR's own
        Outcome.Kind = TJadOutcomeKind::jkError;
        Outcome.Message = Error.what();
      }
      Context.PasswordAsked = W.PasswordAsked;
      return Outcome;
    };
    if (!Jar.Problem.empty()) {
      Result = ProblemRow(Jar);
    } else if (Jar.Folder && Folder < 0) {
      TFoundJar Gone = Jar;
      Gone.Problem = OpenError == ESTALE ? "its folder was moved or replaced during the run"
                                         : "its folder cannot be opened again: " + std::string(std::strerror(OpenError));
      Result = ProblemRow(Gone);
    } else if (Settings_.Action == TFolderAction::faCheck) {
      Result = CheckJarRow(Jar, Folder, Run);
    } else if (Settings_.Action == TFolderAction::faUpdate) {
      Result = UpdateJarRow(Jar, Folder, Run, Settings_.DryRun, Settings_.FromManifest);
    } else {
      TJadRequest Request;
      Request.JarPath = Jar.Path;
      Request.Replace = Settings_.Replace;
      Request.DryRun = Settings_.DryRun;
      Request.ManifestInMemory = true;
      TStepContext Context;
      Context.DryRun = Settings_.DryRun;
      const TJadOutcome Outcome = Run(Request, Context);
      TFileStatus St;
      if (Outcome.Kind == TJadOutcomeKind::jkExists && StatusAt(Folder, Folder >= 0 ? Jar.Name : Jar.Path, St, true))
        Context.JarBytes = St.Size;
      Result = MapOutcome(Jar, Outcome, Context);
    }
    if (Settings_.Hash) AddHashes(*W.Hasher, Jar, Folder, Result);
    {
      std::lock_guard<std::mutex> Guard(Lock_);
      Rows_[I] = std::move(Result);
      Ready_[I] = 1;
    }
    ++Done_;
  }
  if (--Running_ == 0 && OnFinished_) OnFinished_();
}

void TFolderRun::TakeRows(const std::function<void(TJarRow&)>& Each) {
  for (;;) {
    TJarRow Row;
    {
      std::lock_guard<std::mutex> Guard(Lock_);
      if (Taken_ >= Rows_.size() || !Ready_[Taken_]) return;
      Row = std::move(Rows_[Taken_]);
      Rows_[Taken_] = TJarRow();
      ++Taken_;
    }
    Each(Row);
  }
}
