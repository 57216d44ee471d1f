#pragma once
// The main window: every control with its name, default, caption and hint, the option
// groups, and every command of the tool bar as a handler. Nothing here draws: the Qt
// binding shows these controls on widgets, and tests drive them through a fake platform.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "job/job.h"
#include "model/parameter_set.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "settings/language_file.h"
#include "settings/settings_record.h"
#include "settings/window_choices.h"
#include "ui/toolpath_view.h"
#include "ui/window_state.h"

namespace pelk {

struct RunCallbacks;

/// The window caption; the application title (Application::Title) has no point.
inline constexpr const char* WindowCaption = "Pelk V0.631";
/// Label31 before the first run.
inline constexpr const char* InitialTimeCaption = " 0:00:00:00";

class TMainForm {
 public:
  /// Every control with its default text or state, caption and hint, and every handler
  /// wired. Runs no handler and touches no state outside the window.
  TMainForm(Application& application, Platform& platform);
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Tool bar and its buttons.
  Panel SpeedBar{"SpeedBar"};
  SpeedButton SpeedButton8{"SpeedButton8"}, SpeedButton9{"SpeedButton9"}, SpeedButton2{"SpeedButton2"},
      SpeedButton1{"SpeedButton1"}, SpeedButton3{"SpeedButton3"}, SpeedButton7{"SpeedButton7"},
      SpeedButton5{"SpeedButton5"};
  /// Opens the toolpath window; placed where the tool bar had a gap.
  SpeedButton SpeedButton10{"SpeedButton10"};
  /// The toolpath window, hidden until SpeedButton10 opens it.
  ToolpathView Toolpath{"Toolpath"};

  // Panels.
  Panel pan1{"pan1"}, pan2{"pan2"}, pan3{"pan3"}, pan4{"pan4"}, pan5{"pan5"};
  Panel Panel1{"Panel1"}, Panel2{"Panel2"}, Panel3{"Panel3"}, Panel4{"Panel4"}, Panel5{"Panel5"},
      Panel6{"Panel6"}, Panel7{"Panel7"}, Panel8{"Panel8"}, Panel9{"Panel9"};

  // Pictures: the zero-point picture, the preview and the logo (a click writes Labels.txt).
  Image Image1{"Image1"}, Image5{"Image5"}, Image6{"Image6"};

  // Fields.
  Edit Edit1{"Edit1"}, Edit2{"Edit2"}, Edit3{"Edit3"}, Edit4{"Edit4"}, Edit5{"Edit5"}, Edit6{"Edit6"},
      Edit7{"Edit7"}, Edit8{"Edit8"}, Edit9{"Edit9"}, Edit10{"Edit10"}, Edit11{"Edit11"}, Edit12{"Edit12"},
      Edit13{"Edit13"}, Edit14{"Edit14"}, Edit15{"Edit15"}, Edit16{"Edit16"}, Edit17{"Edit17"}, Edit18{"Edit18"},
      Edit19{"Edit19"}, Edit20{"Edit20"}, Edit21{"Edit21"}, Edit22{"Edit22"}, Edit23{"Edit23"}, Edit24{"Edit24"},
      Edit25{"Edit25"};

  // Check boxes (there is no CheckBox20).
  CheckBox CheckBox1{"CheckBox1"}, CheckBox2{"CheckBox2"}, CheckBox3{"CheckBox3"}, CheckBox4{"CheckBox4"},
      CheckBox5{"CheckBox5"}, CheckBox6{"CheckBox6"}, CheckBox7{"CheckBox7"}, CheckBox8{"CheckBox8"},
      CheckBox9{"CheckBox9"}, CheckBox10{"CheckBox10"}, CheckBox11{"CheckBox11"}, CheckBox12{"CheckBox12"},
      CheckBox13{"CheckBox13"}, CheckBox14{"CheckBox14"}, CheckBox15{"CheckBox15"}, CheckBox16{"CheckBox16"},
      CheckBox17{"CheckBox17"}, CheckBox18{"CheckBox18"}, CheckBox19{"CheckBox19"}, CheckBox21{"CheckBox21"},
      CheckBox22{"CheckBox22"}, CheckBox23{"CheckBox23"}, CheckBox24{"CheckBox24"};
  /// The order of the moves beside the direction: checked, the order of least travel;
  /// clear, row by row. Not stored with the settings: the choices file keeps it
  /// (settings/window_choices.h).
  CheckBox ShortestOrderBox{"ShortestOrderBox"};

  // Labels. The 28 whose captions a language file replaces, the estimated time, and the
  // axis labels of the acceleration panel.
  Label label1{"label1"}, Label2{"Label2"}, Label3{"Label3"}, Label4{"Label4"}, Label6{"Label6"},
      Label7{"Label7"}, Label8{"Label8"}, Label9{"Label9"}, Label10{"Label10"}, Label12{"Label12"},
      Label13{"Label13"}, Label14{"Label14"}, Label15{"Label15"}, Label16{"Label16"}, Label17{"Label17"},
      Label18{"Label18"}, Label19{"Label19"}, Label20{"Label20"}, Label21{"Label21"}, Label22{"Label22"},
      Label23{"Label23"}, Label25{"Label25"}, Label26{"Label26"}, Label27{"Label27"}, Label30{"Label30"},
      Label34{"Label34"}, Label35{"Label35"}, Label36{"Label36"};
  Label Label31{"Label31"};
  /// The time with the travel between the moves (the rapid moves timed as in the toolpath
  /// window), beside the estimate that leaves them out: the caption and the time of the
  /// last run, in the tool bar's free stretch between G CODE and the settings buttons.
  Label TravelTimeLabel{"TravelTimeLabel"}, TravelTime{"TravelTime"};
  Label Label28{"Label28"}, Label29{"Label29"}, Label33{"Label33"};  // "X:", "Y:", "Z:"

  // Status bars.
  StatusBar StatusBar1{"StatusBar1", {130, 235, 220, 0}};
  StatusBar StatusBar2{"StatusBar2", {365, 0}};

  /// The field Edit k and the box CheckBox k by number (nullptr for CheckBox20).
  Edit& EditNumber(int k);
  CheckBox* CheckBoxNumber(int k);

  // Commands of the tool bar and the hidden menus.
  void SpeedButton8Click();  // open a picture
  void SpeedButton9Click();  // choose the post-processor
  void FileSave();           // generate the program
  void FileOpen();           // open a settings file
  void FileSaveAs();         // save the settings
  void HelpAbout();
  void HelpContents();
  void HelpSearch();
  void HelpHowToUse();
  void FileExit();      // save the default settings and the directory memory, then close
  void Button1Click();  // write the language texts in use to Labels.txt
  void SpeedButton10Click();  // show the toolpath window

  /// Makes the toolpath window's job anew from the current picture, post-processor, fields
  /// and boxes when any of them changed since it was made (always with `force`): the run
  /// writes its program into a folder of its own, which is removed, and the window is told
  /// every move. What keeps the job from being made is shown in the window instead. True
  /// when the job was made anew.
  bool UpdateToolpath(bool force = false);

  /// What the two open commands do with the file their dialog gave (nothing when it was
  /// cancelled): the choice is accepted as every confirmed dialog's is, then checked and
  /// opened. A file dropped on the window goes the same way.
  void OpenPictureFile(const std::optional<std::filesystem::path>& choice);
  void ChoosePostProcessorFile(const std::optional<std::filesystem::path>& choice);

  /// A key, as Qt names it ("Ctrl+B", "F1"), and the command it runs.
  struct KeyCommand {
    const char* Keys;
    Handler Run;
  };
  /// The keys of the window: with Ctrl, the letters the hidden menu gives its items (B
  /// picture, G generation, E open settings, S save settings) and P for the
  /// post-processor, each a click on its tool bar button; F1 the help.
  std::vector<KeyCommand> KeyCommands();
  /// A file dropped on the window: a post-processor file (".pkp", in any case) is chosen
  /// as the post-processor, anything else opened as the picture, as its button's command
  /// does after its dialog. Several files dropped at once are one command each.
  void FileDropped(const std::filesystem::path& path);

  // Start-up and exit.
  /// The window's creation handler, run once through App.RunCommand right after the form
  /// is made: takes the current folder as the start folder (State.StartDir), applies
  /// LangFile.txt, loads Pelk.init, reads InitDirs.dirs and loads the post-processor chosen
  /// last, each only when its file exists, all in that folder. An I/O failure ends it at its step and travels to the
  /// command boundary; an InitDirs.dirs that fails while being read shows MsgAccessBlocked
  /// and skips the post-processor. The window opens with what was done.
  void FormCreate();
  /// Run by FileExit once Pelk.init and InitDirs.dirs are written: the binding closes the
  /// real window, which ends the program. Nothing else runs it.
  Handler OnCloseWindow;

  // Language texts.
  /// Reads a language file and applies it: the captions and hints at once, the prefixes
  /// and messages in Texts for the next time they are shown.
  void ReadLanguageFile(const std::string& path);
  /// The texts in use, read from the controls and Texts as they are now.
  LanguageFileTexts LanguageTextsInUse();
  /// Sets the captions and hints of the language file's controls (line 55 and 56 also on
  /// Label35 and Label36) and makes the prefixes and messages the texts in use.
  void ApplyLanguageTexts(const LanguageFileTexts& texts);
  /// The same for the captions and hints only.
  void ShowLanguageTexts(const LanguageFileTexts& texts);

  // Change handlers of the fields: the field rule.
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void Edit4Change();
  void Edit5Change();
  void Edit6Change();
  void Edit7Change();
  void Edit8Change();
  void Edit9Change();
  void Edit10Change();
  void Edit11Change();
  void Edit12Change();
  void Edit13Change();
  void Edit14Change();
  void Edit15Change();
  void Edit16Change();
  void Edit17Change();
  void Edit18Change();
  void Edit19Change();
  void Edit20Change();
  void Edit21Change();
  void Edit22Change();
  void Edit23Change();
  void Edit24Change();
  void Edit25Change();

  // Click handlers of the boxes: the option group rule and the single boxes.
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void CheckBox7Click();
  void CheckBox8Click();
  void CheckBox9Click();
  void CheckBox10Click();
  void CheckBox11Click();
  void CheckBox12Click();
  void CheckBox13Click();
  void CheckBox14Click();
  void CheckBox15Click();
  void CheckBox16Click();
  void CheckBox17Click();
  void CheckBox18Click();
  void CheckBox19Click();
  void CheckBox21Click();
  void CheckBox22Click();
  void CheckBox23Click();
  void CheckBox24Click();
  void ShortestOrderBoxClick();

  // The settings of the window (settings file commands, picture opening, start-up).
  /// Reads every field and box silently into a parameter set.
  ParameterSet ReadParametersSilently();
  /// The job of the window as it stands: the picture opened, the post-processor chosen,
  /// every field and box, the depth of the dots, the order box and the budget of the
  /// order, with the program written to `output` (ui/job_from_window.cpp).
  Job JobFromWindow(const std::string& output);
  /// How G CODE's run reads and writes (the program keeps the defaults; a seam for tests).
  RunOptions GenerationOptions;
  /// Reads the window into a settings record: also sets every field's parameter text and
  /// the stored boxes' bytes of the stored flags (State).
  SettingsRecord CollectSettings();
  /// Sets the stored fields and boxes from a record without running their handlers, the
  /// hint display from the hints box, and marks the settings as loaded.
  void ApplySettings(const SettingsRecord& record);
  /// Shows the settings prefix and `shownName` (a text) in the status bar, then reads the
  /// settings file at `path` and applies it. A failed read changes no control.
  void LoadSettingsFile(const std::string& path, const std::string& shownName);

  /// Loads the post-processor file at `path` and makes it the selected one: what the
  /// selection command does after its dialog, and what start-up does for the file chosen
  /// last.
  void LoadSelectedPostProcessor(const std::string& path);

  Application& App;
  Platform& Plat;
  /// The choices file as start-up read it (defaults before), written back by the exit.
  WindowChoices Choices;
  /// What the window keeps between its commands besides its controls: the picture, the
  /// post-processor, the folders, the settings' state, the start folder and the last run.
  WindowState State;

 private:
  /// The field rule that every EditkChange runs for its field.
  void CheckField(int k);
  /// The work-area text of the status bar from the picture's size and the pitch fields.
  void ShowWorkArea();
  /// The rest of opening a picture: the preview loads `path`, the status bar shows the
  /// size and the work area.
  void ShowPicture(const std::string& path, std::int32_t width, std::int32_t height);
  /// Opening a picture that is not a one-bit BMP: the conversion window, then its raster
  /// as the job's picture (ui/picture_opening.cpp).
  void OpenConvertedPicture(const std::string& path, const std::string& nameText);
  /// Clears the other boxes of the clicked box's option group and keeps it checked.
  void ApplyOptionGroup(int k);
  /// Has a run report its progress and name its steps through the platform; a cancel
  /// throws CommandCancelled from the run.
  void ShowRunProgress(RunCallbacks& callbacks);
  /// Applies the post-processor's format section to State.Format and, with a "[seq]" line,
  /// its start to the n that the next run takes over (State.Carry): the generation command
  /// does it on every command, also when its dialog is then cancelled.
  void ApplyFormatSection();
  /// Takes what a run found about the picture: the size it read from the file.
  void KeepRunPicture(const RunResult& result);
};

}  // namespace pelk
