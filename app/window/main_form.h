#pragma once
// The main window's form without a toolkit: what TForm1 does on each command and what it
// shows. It owns the window's archive component, working buffer and JAR list, and refers
// to its controls by TFormControl; a face (window/qt/) makes the controls and binds them,
// its dialogs and message boxes, to the form.
#include <functional>
#include <optional>
#include <string>

#include "app/jad/jad_maker.h"
#include "app/window/folder_batch.h"
#include "app/window/form_design.h"
#include "archive/ZipCask.h"

class TMainForm {
public:
  TMainForm();
  virtual ~TMainForm() = default;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // The creation handler: the Russian texts, then the command-line step for a non-empty
  // FirstArgument (the answer is then the exit status, unless an error report sends the
  // program on into the window), then the language step.
  std::optional<int> FormCreate(const std::string& FirstArgument);

  // MakeJad with the window's component and working buffer, its commands held while it
  // runs and the face's messages let run between the steps.
  TJadResult MakeJad(const std::string& Path, bool Replace, std::string& Status, const TJadMakeOptions& Options = {});

  // The click action of Button3 without its error guard: MakeJad when Edit2 names an
  // existing file (the answer is its result; none when there is no such file), then
  // StatusBar2 shows DoneText.
  std::optional<TJadResult> Button3Action();
  // The same on Path, the path that Edit2 shows. The command line's path is taken as its
  // bytes: a name that is no UTF-8 does not survive Edit2's text.
  std::optional<TJadResult> Button3Action(const std::string& Path);

  // While a JAD creation or a folder run is under way, the commands that start another
  // one are disabled; closing the window or Exit meanwhile ends the program after it.
  class TRunGuard {
  public:
    explicit TRunGuard(TMainForm& Form);
    ~TRunGuard();
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;

  private:
    TMainForm& Form_;
  };
  bool Running() const { return RunDepth_ > 0; }
  bool StopRequested() const { return StopRequested_; }

  // The commands of the menu and the buttons.
  void JAR1Click();
  void JAD2Click();
  void N2Click();
  void N7Click();
  void N8Click();
  void N11Click();
  void N12Click();
  void N4Click();
  void HomeSiteItemClick();
  void ForumSiteItemClick();
  void JavaSiteItemClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // The window is being closed: the program ends once the running command has returned.
  void FormClose();

  // Non-visual parts.
  TZipCask ZipCask1{nullptr};
  std::string Memo1;  // the working buffer of the JAD composition
  TJarList JarList;   // the JARs of the last folder run

  // The waits of the commands (milliseconds); tests make them instant.
  std::function<void(int)> Wait;

  // What the face does for the form. Text is the caption of a page, menu, item, button,
  // box, label or status bar, or the contents of an edit field.
  virtual std::string ControlText(TFormControl Control) const = 0;
  virtual void SetControlText(TFormControl Control, const std::string& Text) = 0;
  virtual void PaintNow(TFormControl Control) = 0;  // shown before the call returns
  virtual bool Checked(TFormControl Control) const = 0;
  virtual void SetChecked(TFormControl Control, bool Checked) = 0;
  virtual void SetEnabled(TFormControl Control, bool Enabled) = 0;
  virtual void ShowPage(TFormControl Page) = 0;
  // ProgressBar1: its range 0 ... Maximum, and its position.
  virtual void SetProgressRange(int Maximum) = 0;
  virtual int ProgressPosition() const = 0;
  virtual void SetProgressPosition(int Position) = 0;
  // OpenDialog1: true when the user confirmed a name, which need not name an existing file.
  virtual bool ChooseJarFile(std::string& Path) = 0;
  // The folder browser, starting at StartFolder when that is a folder: true when the user
  // chose one.
  virtual bool ChooseFolder(const std::string& StartFolder, std::string& Folder) = 0;
  virtual void ShowAboutBox(const std::string& Text) = 0;
  virtual void OpenPage(const std::string& Address) = 0;  // a failure shows nothing
  // Ends the message loop without the window's closing sequence.
  virtual void EndProgram() = 0;
  // Lets pending window messages run, so the window repaints and answers meanwhile.
  virtual void ProcessMessages() = 0;

protected:
  // The start state of the design: the folder page shown, the check boxes, empty fields,
  // the status bars' first texts, the progress bar's range. The face calls it once its
  // controls exist.
  void SetStartState();

private:
  void SetStartingCommandsEnabled(bool Enabled);
  void ChooseBatchFolder();  // JAD2Click without its error report
  void RunFolderPage();      // Button2's action: the folder run on this page's controls

  int RunDepth_ = 0;
  bool StopRequested_ = false;
};
