/*
 * Runs a window as a form that is hidden, not destroyed, when it closes. The first show centres it
 * if asked and runs onLoad before the window appears. Closing goes through WM_CLOSE, where
 * onUnload may cancel, and otherwise ends in hide. showModal disables the thread's other windows
 * and runs a nested message loop until hide clears modal_, so the two share that flag.
 */
#include "platform/forms/form.h"

#include "platform/forms/message_loop.h"

namespace platform::forms {

static const wchar_t kFormProp[] = L"FormObject";

// Forms kept out of the task bar are owned by one hidden window, as a window
// with an owner gets no task-bar button.
static HWND hiddenOwner() {
  static HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  return owner;
}

static DWORD styleOf(const FormArgs& a) {
  if (a.parent) return WS_CHILD;
  DWORD s = 0;
  switch (a.border) {
    case BorderStyle::None: s = WS_POPUP; break;
    case BorderStyle::FixedSingle: s = WS_CAPTION | WS_SYSMENU | WS_BORDER; break;
    case BorderStyle::FixedDialog: s = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME; break;
    case BorderStyle::Sizable: s = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
  }
  if (a.border != BorderStyle::None) {
    if (a.minButton) s |= WS_MINIMIZEBOX;
    if (a.maxButton) s |= WS_MAXIMIZEBOX;
  }
  return s;
}

Form::Form(const FormArgs& a) : keyPreview(a.keyPreview), centered_(a.centered) {
  DWORD ex = a.border == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0;
  HWND parent = a.parent ? a.parent : a.showInTaskbar ? nullptr : hiddenOwner();
  create(ex | WS_EX_CONTROLPARENT, styleOf(a), parent, a.at, a.caption, a.backColor);
  SetPropW(hwnd_, kFormProp, this);
}

Form::~Form() {
  if (modal_) hide();
  menu_.reset();
  if (hwnd_) RemovePropW(hwnd_, kFormProp);
}

Form* Form::fromHandle(HWND w) { return w ? static_cast<Form*>(GetPropW(w, kFormProp)) : nullptr; }

int Form::clientWidth() const {
  RECT r;
  GetClientRect(hwnd_, &r);
  return toTwips(r.right);
}

int Form::clientHeight() const {
  RECT r;
  GetClientRect(hwnd_, &r);
  return toTwips(r.bottom);
}

void Form::show() {
  if (!loaded_) {
    // Set before onLoad runs, so that a handler calling show() doesn't load the form a second
    // time.
    loaded_ = true;
    if (centered_) centerOnScreen();
    if (onLoad) onLoad();
  }
  if (!IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);
  // A minimized window still counts as visible, so it needs this test of its own.
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

void Form::show(HWND owner) {
  // For a top-level window this index sets the owner. A child form is left out because its parent
  // would be replaced instead.
  if (owner && owner != hwnd_ && !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD))
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  show();
}

void Form::showModal(HWND owner) {
  if (modal_) return;
  if (!owner) owner = GetActiveWindow();
  if (owner == hwnd_) owner = nullptr;
  // Like a dialog box, a modal form disables every other window of the program.
  std::vector<HWND> disabled;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* list = reinterpret_cast<std::vector<HWND>*>(p);
        // Only windows that are enabled now are recorded, which keeps nested modal forms right. If
        // B is modal over A and opens C, the list holds B but not A, so A stays disabled when C
        // ends.
        if (IsWindowVisible(w) && IsWindowEnabled(w)) list->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  // The form may already be on screen modeless and must not disable itself.
  std::erase(disabled, hwnd_);
  for (HWND w : disabled) EnableWindow(w, FALSE);
  // Set before show, so that isModal() is already true inside onLoad.
  modal_ = true;
  show(owner);
  SetForegroundWindow(hwnd_);
  runWhile([this] { return modal_ && IsWindowVisible(hwnd_); });
  modal_ = false;
  for (HWND w : disabled) EnableWindow(w, TRUE);
  // The owner has to be enabled again before it can take the activation.
  if (owner) SetActiveWindow(owner);
}

void Form::hide() {
  modal_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

// SendMessageW returns only after onUnload has answered, so the caller can check at once whether
// the form is hidden.
void Form::close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

WindowState Form::windowState() const {
  if (IsIconic(hwnd_)) return WindowState::Minimized;
  if (IsZoomed(hwnd_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::setWindowState(WindowState s) {
  int cmd = s == WindowState::Minimized ? SW_MINIMIZE : s == WindowState::Maximized ? SW_MAXIMIZE
                                                                                     : SW_RESTORE;
  // SW_RESTORE would make a hidden form appear, so asking for the normal state does nothing until
  // it is shown.
  if (!IsWindowVisible(hwnd_) && s == WindowState::Normal) return;
  ShowWindow(hwnd_, cmd);
}

void Form::centerOnScreen() {
  Bounds b = bounds();
  // At 96 dpi a screen 1920 pixels wide is 28800 twips, so a form of 6000 twips gets a left edge
  // of 11400.
  b.left = (toTwips(GetSystemMetrics(SM_CXSCREEN)) - b.width) / 2;
  b.top = (toTwips(GetSystemMetrics(SM_CYSCREEN)) - b.height) / 2;
  move(b);
}

void Form::setMenu(const MenuItem* items, int count) {
  // Without this the new menu would be built on the window while the old one still existed.
  // References obtained from menu(name) end here.
  menu_.reset();
  menu_ = std::make_unique<Menu>(hwnd_, items, count);
}

MenuEntry& Form::menu(std::string_view name) {
  if (menu_)
    if (MenuEntry* e = menu_->find(name)) return *e;
  static MenuEntry detached;
  // The dummy is shared and reset on each failed lookup, so callers can set its fields without a
  // check, but nothing they write lasts.
  detached = MenuEntry();
  return detached;
}

void Form::popupMenu(std::string_view name) {
  if (!menu_) return;
  MenuEntry* e = menu_->find(name);
  if (!e) return;
  POINT p;
  GetCursorPos(&p);
  menu_->popup(*e, p);
}

LRESULT Form::handleMessage(UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CLOSE: {
      bool cancel = false;
      if (onUnload) onUnload(cancel);
      if (!cancel) hide();
      // Returning here keeps the message from the default handling, which would destroy the
      // window.
      return 0;
    }
    case WM_SIZE:
      if (onResize) onResize();
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        if (onDeactivate) onDeactivate();
      } else if (onActivate) {
        onActivate();
      }
      break;
    case WM_COMMAND:
      // Menu commands have a zero lp; notifications from controls carry the control's handle there
      // and go on to the container.
      if (lp == 0 && menu_ && menu_->command(LOWORD(wp))) return 0;
      break;
  }
  return Container::handleMessage(m, wp, lp);
}

}  // namespace platform::forms
