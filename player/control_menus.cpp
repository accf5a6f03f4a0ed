/*
 * Loads the program's menus from one flat table and ties their entries to actions by name. The
 * first number of a row is its nesting depth, so an entry belongs to the nearest row above it with
 * a smaller depth; moving a row can move it into another menu. wireMenus attaches the handlers,
 * which drive this panel, the playback window and its Flash control. updatePlayMenu later brings
 * the playback entries in line with the zoom level, the full-screen flag, the frame count and the
 * Flash control, so it should run before that menu is shown.
 */
#include "platform/forms/message_loop.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform::forms;

// Every menu of the program. Only the first four entries form the (cut off)
// menu bar, for their shortcuts and Alt keys; the rest are popups.
static const MenuItem kMenus[] = {
    {0, "popup1", "pop&up1"},
    {1, "MSearchFile", "SearchFile", "F3"},
    {1, "WallPaper1", "WallPaper1", "F12", kDisabled},
    {1, "Open", "打开(&O)", "Ctrl+O"},
    {0, "ShowPlayList", "Show&PlayList"},
    {0, "ShowFaviritesList", "Show&FaviritesList"},
    {0, "ShowSearchList", "Show&SearchList"},
    {0, "PlaylistPopup", "PlaylistPopup", nullptr, kHidden},
    {1, "Mplay", "播放(&P)"},
    {1, "PMMovieNote", "电影文件信息(&I)...", nullptr, kDisabled},
    {1, "Add2Favorites", "添加到收藏夹(&S)...", nullptr, kDisabled},
    {1, "AddFolder", "添加目录(&B)...", "Ctrl+B"},
    {1, "AddFile", "添加文件(&F)..."},
    {1, "DelOne", "删除一项(&D)"},
    {1, "DelAll", "删除全部(&A)"},
    {0, "FavoritesPopup", "FavoritesPopup", nullptr, kHidden},
    {1, "MFavPlay", "播放(&P)"},
    {1, "MFMovieNote", "电影文件信息(&I)..."},
    {1, "MFavDelOne", "删除一项(&D)"},
    {1, "MFavDelAll", "删除全部(&A)"},
    {1, "OptFav", "整理收藏夹(&O)..."},
    {0, "SysPopup", "SysPopup", nullptr, kHidden},
    {1, "MFormMove", "移动(&M)"},
    {1, "MFormMin", "最小化(&N)"},
    {1, "F", "-"},
    {1, "MFormQuit", "退出(&Q)"},
    {1, "MFormAbout", "关于Corvidstage(&A)..."},
    {0, "SearchPopup", "SearchPopup", nullptr, kHidden},
    {1, "MSSearch", "搜索(&S)"},
    {1, "MSPlay", "播放(&P)"},
    {1, "MSMovieInfo", "电影文件信息(&I)..."},
    {1, "MSAdd2Fav", "添加到收藏夹(&O)..."},
    {0, "TrayPopup", "TrayPopup", nullptr, kHidden},
    {1, "OpenFlashFile", "打开文件(&O)"},
    {1, "stopplay", "播放(&S)"},
    {1, "aboutme", "关于(&A)..."},
    {1, "meexit", "走人"},
    {0, "PlayPopup", "popup", nullptr, kHidden},
    {1, "jd", "进度："},
    {2, "total", "共？帧", nullptr, kDisabled},
    {2, "speed", "速度", nullptr, kDisabled},
    {2, "played", "已播放：", nullptr, kDisabled},
    {1, "ZoomIn", "放大(&Z)"},
    {1, "ZoomOut", "缩小"},
    {1, "ShowAll", "显示全部(&A)"},
    {1, "FullScreen", "全屏(&F)"},
    {1, "Min", "最小化(&M)"},
    {1, "onTop", "总在最前面(&T)"},
    {1, "s7", "-"},
    {1, "Control", "控制"},
    {2, "MLoop1", "循环(&L)", nullptr, kChecked},
    {2, "pMplay", "播放(&P)"},
    {2, "MRewind", "重置(&R)"},
    {2, "MForward", "下一帧(&F)"},
    {2, "MBack", "上一帧(B)"},
    {2, "MCMouseDownMoveForm", "当鼠标按下时移动窗体(&M)", nullptr, kChecked},
    {1, "s1", "-"},
    {1, "F4", "质量"},
    {2, "FF1", "低(&L)"},
    {2, "FF2", "媒体(&M)"},
    {2, "FF3", "高(&H)", nullptr, kChecked},
    {1, "s2", "-"},
    {1, "file", "文件"},
    {2, "F5", "打开(&O)..."},
    {2, "copyto", "另存为(&S)..."},
    {2, "CreateExe", "编译为程序(&E)...", nullptr, kDisabled},
    {2, "ScreenSaver", "编译成屏幕保护程序(&V)...", nullptr, kDisabled},
    {2, "html", "生成HTML文件(&H)...", nullptr, kDisabled},
    {2, "WallPaper", "当前帧设为墙纸(&W)...", nullptr, kDisabled},
    {2, "MFSavePic", "当前帧另存为位图(&P)...", nullptr, kDisabled},
    {1, "s6", "-"},
    {1, "ShowContol", "控制台..."},
    {1, "MovieNote", "电影文件信息(&I)...", nullptr, kDisabled},
    {1, "about", "关于(&A)..."},
};

// Handlers are found by the name text alone, so renaming a row in the table means renaming it here
// and in updatePlayMenu too.
void ControlForm::wireMenus() {
  // The table is loaded first because on() looks up entries that must already exist.
  setMenu(kMenus);
  auto on = [this](const char* name, std::function<void()> f) { menu(name).onClick = std::move(f); };
  // Several handlers keep this reference after the method returns, so the playback form must live
  // as long as the menus can be clicked.
  platform::ShockwaveFlash& flash = program_.play().ShockwaveFlash1;

  // selectList takes the list's position: 0 play list, 1 favourites, 2 search.
  on("MSearchFile", [this] { selectList(2); });
  on("Open", [this] { OpenFile(); });
  on("ShowPlayList", [this] { selectList(0); });
  on("ShowFaviritesList", [this] { selectList(1); });
  on("ShowSearchList", [this] { selectList(2); });

  // playEntry takes an index into List, where shown lists sit at 0, 2 and 4 and their file paths
  // one higher; favourites therefore pass 2, not 1.
  on("Mplay", [this] { playEntry(0); });
  on("AddFolder", [this] { addFolder(); });
  on("AddFile", [this] { addFiles(); });
  on("DelOne", [this] { delOne(); });
  on("DelAll", [this] { delAll(); });
  on("MFavPlay", [this] { playEntry(2); });
  on("MSSearch", [this] { selectList(2); });
  on("MSPlay", [this] { playEntry(4); });

  on("MFormMove", [this] { SendMessageW(handle(), WM_SYSCOMMAND, SC_MOVE, 0); });
  on("MFormMin", [this] { SendMessageW(handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
  on("MFormQuit", [this] { quit(); });
  on("MFormAbout", [this] { showAbout(); });

  on("OpenFlashFile", [this] { OpenFile(); });
  on("stopplay", [this, &flash] {
    if (flash.Playing()) {
      flash.Stop();
    } else {
      flash.Play();
      // Play runs the movie at its own rate; left enabled, SpeedTimer would go on stepping frames
      // as well.
      SpeedTimer->setEnabled(false);
    }
  });
  on("aboutme", [this] { showAbout(); });
  on("meexit", [this] { quit(); });

  on("ZoomIn", [this] { zoomIn(); });
  on("ZoomOut", [this] { zoomOut(); });
  on("ShowAll", [this] { showAll(); });
  on("FullScreen", [this] { doFullScreen(); });
  // Minimises the playback window, whereas MFormMin above sends the same command to this panel.
  on("Min", [this] { SendMessageW(program_.play().handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); });
  on("onTop", [this] { toggleOnTop(); });
  on("MLoop1", [this, &flash] {
    MenuEntry& e = menu("MLoop1");
    // The check mark is flipped first and then read back as the new loop value, so the two agree.
    e.setChecked(!e.checked());
    flash.setLoop(e.checked());
  });
  on("pMplay", [this, &flash] {
    if (flash.Playing()) {
      flash.setPlaying(false);
    } else {
      flash.Play();
      SpeedTimer->setEnabled(false);
    }
  });
  on("MRewind", [&flash] { flash.Rewind(); });
  on("MForward", [&flash] { flash.Forward(); });
  on("MBack", [&flash] { flash.Back(); });
  on("MCMouseDownMoveForm", [this] {
    MenuEntry& e = menu("MCMouseDownMoveForm");
    // The check mark itself holds this setting; nothing else is changed here.
    e.setChecked(!e.checked());
  });
  const char* qualities[3] = {"FF1", "FF2", "FF3"};
  // Runs parallel to qualities: FF1 sends 0, FF2 sends 2 and FF3 sends 1, so the values do not
  // follow the menu order.
  const int qualityValue[3] = {0, 2, 1};
  // The handlers copy both arrays and i, since these locals are gone when an entry is clicked.
  for (int i = 0; i < 3; ++i)
    on(qualities[i], [this, &flash, qualities, qualityValue, i] {
      // Makes the three entries act as a radio group: just the clicked one stays checked.
      for (int j = 0; j < 3; ++j) menu(qualities[j]).setChecked(j == i);
      flash.setQuality(qualityValue[i]);
    });
  on("F5", [this] { OpenFile(); });
  on("copyto", [this] { copyTo(); });
  on("ShowContol", [this] {
    show();
    setWindowState(WindowState::Normal);
  });
  on("about", [this] { showAbout(); });
}

void ControlForm::updatePlayMenu() {
  const ProgramState& s = program_.state;
  const platform::ShockwaveFlash& flash = program_.play().ShockwaveFlash1;
  // Zoom levels run from 0 to 7: at 7 only zooming out is offered, at 0 only zooming in.
  menu("ZoomIn").setEnabled(s.ZoomLevel < 7);
  menu("ZoomOut").setEnabled(s.ZoomLevel != 0);
  MenuEntry& full = menu("FullScreen");
  full.setCaption(s.IsFullScreen ? "返回(&R)" : "全屏(&F)");
  full.setChecked(s.IsFullScreen);
  // A movie of one or two frames gets no Control submenu, and the separator s7 above it goes too,
  // so no stray line remains.
  bool control = s.MovieFrameTotal >= 3;
  menu("Control").setVisible(control);
  menu("s7").setVisible(control);
  // Read from the Flash control instead of trusting the old mark, since the loop setting can
  // change without a click on MLoop1.
  menu("MLoop1").setChecked(flash.Loop());
  menu("pMplay").setCaption(flash.Playing() ? "停止(&S)" : "播放(&S)");
}

}  // namespace marlowvane
