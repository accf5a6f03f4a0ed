/*
 * Declares the control panel, which owns its controls, timers, tray icon and keyboard hook.
 * Clicks, drags and timer ticks are wired to its methods, and these work with the controls held
 * here and reach the rest of the program through program_. Construction builds the window, start()
 * then brings it into use, and quit() ends the run. The controls are public members, so code
 * outside the class can read and change them too.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/timer.h"
#include "platform/shell/keyboard_hook.h"
#include "platform/shell/tray_icon.h"
#include "player/bar_line.h"

namespace marlowvane {

// Only a reference to Program is held here, so this declaration is enough and program.h is left to
// the .cpp file.
class Program;

// ControlForm: the skinned control panel. Transport and progress, the
// panel's own window (title strip, system buttons, panes, tray, quit), the
// view commands and the movie lists; it owns every menu of the program.
class ControlForm : public platform::forms::Form {
 public:
  explicit ControlForm(Program& program);
  ~ControlForm() override;

  // Panel initialisation: clip, keyboard hook, show, tray icon.
  void start();
  // The quit sequence: tray icon, the Flash window's procedure, the hook, the end.
  void quit();
  // The destructor calls this unconditionally, whether or not start() ever ran.
  void releaseHooks();

  // Transport.
  void playFlash();
  void stopFlash();
  void RewindFlash();
  void Forward();
  void Back();
  void progressTick();
  void timeTick();
  void seekPress(const platform::forms::Mouse& m);
  void seekMove(const platform::forms::Mouse& m);
  void seekRelease();

  // View.
  void doFullScreen();
  void zoomIn();
  void zoomOut();
  void showAll();
  void toggleOnTop();

  // Play menu: captions, checks and visibility from the current state.
  void updatePlayMenu();

  // Lists.
  void OpenFile();
  void addToPlayList(const std::string& path);
  void playEntry(int k);
  // i is the tab: 0 for the play list, 1 for favourites, 2 for the search list. ImgSearch and
  // SearchTimer pass 2.
  void selectList(int i);
  // A right click on the play list's tab passes false for fromList.
  void PopUpPlayMenu(bool fromList);
  void preparePlayListMenu(bool fromList);
  void delOne();
  void delAll();
  void addFiles();
  void addFolder();
  void AddFolderMovies(const std::string& folder);
  void copyTo();
  void fileTick();

  // Panel window.
  void collapse(int pane);
  void systemButton(int i);
  void trayEvent(UINT message);
  void showAbout();

  // Members are destroyed in reverse order, before the Form base: the hook and tray icon first,
  // then the timers, then the controls. Each frame is declared above the controls inside it so
  // that they go before their parent; keep that order when adding one.
  std::unique_ptr<platform::forms::Label> FormCaptionLabel, TitleLabel;
  std::unique_ptr<platform::forms::Image> SystemButtonImage[4];
  std::unique_ptr<platform::forms::Image> CorvidstageIco;
  std::unique_ptr<platform::forms::Label> BlackLabel, TimeLabel, FrameNumberLabel, MovieLabel,
      AuthorLabel, ProgressEventLabel, Label4;
  std::unique_ptr<platform::forms::Image> ProgressFlagLabel;
  std::unique_ptr<BarLine> Line2[2];
  // By index: open, play, rewind, stop, forward, back.
  std::unique_ptr<platform::forms::Image> CtrlImage[6];
  std::unique_ptr<platform::forms::Image> Image1[2];
  std::unique_ptr<platform::forms::Label> Label2[2];
  std::unique_ptr<platform::forms::Image> CloseButtonIamge[2];

  std::unique_ptr<platform::forms::Frame> PropertiyFrame;
  std::unique_ptr<platform::forms::Label> Label1, PropertiyLabelLabel;
  std::unique_ptr<platform::forms::ComboBox> ComboAddr;
  std::unique_ptr<platform::forms::Label> PropertiyLabel[8];

  std::unique_ptr<platform::forms::Frame> ListFrame;
  // Two lists for each tab, at 2 * tab and 2 * tab + 1; the second of each pair is placed outside
  // the visible area.
  std::unique_ptr<platform::forms::ListBox> List[6];
  std::unique_ptr<platform::forms::Label> ListButton[3];
  std::unique_ptr<platform::forms::Frame> StatusFrame;
  std::unique_ptr<platform::forms::Label> StatusLabel;
  std::unique_ptr<platform::forms::Image> ImgSearch;

  std::unique_ptr<platform::forms::Timer> ProgressTimer, TimeLabelTimer, SpeedTimer, FileTimer,
      MoveFormTimer, SearchTimer;

  platform::shell::TrayIcon tray;
  platform::shell::KeyboardHook keyHook;
  bool SeekDragging = false;

 private:
  void buildTitleAndTransport();
  void buildPanes();
  void buildTimers();
  void wireMenus();
  void wireLists();
  void seekTo(double x);
  void listMouse(int k, const platform::forms::Mouse& m, bool down);
  void listRightRelease(int k);
  void scanFolder(const std::string& folder, const std::string& prefix, int pathList);
  void listFolderMovies(const std::string& folder, int pathList);
  void addEntry(int pathList, const std::string& path);
  void captionPress(const platform::forms::Mouse& m);
  void captionTick();

  // Held by reference, so the Program has to outlive the panel.
  Program& program_;
  // Cleared when the button is released over the caption strip, together with stopping
  // MoveFormTimer.
  bool captionDragging_ = false;
  POINT dragCursor_{};
  int dragLeft_ = 0, dragTop_ = 0;
};

}  // namespace marlowvane
