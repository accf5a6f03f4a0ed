/*
 * Pumps messages and gives the forms first claim on the keyboard. Each of the loops passes its
 * messages through dispatch, which translates and delivers only what preTranslate leaves. The
 * loops share quitting and exitCode, so one quit ends nested loops and the outer run alike.
 * preTranslate tries the form's key handlers, Enter and Esc, menu shortcuts, mnemonics and Tab in
 * that order, and the first taker ends it.
 */
#include "platform/forms/message_loop.h"

#include "platform/forms/buttons.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/forms/graphic.h"
#include "platform/forms/menu.h"
#include "platform/text/wide.h"

namespace platform::forms {

// Needed besides WM_QUIT, because an inner loop may take that message off the queue before the
// outer one sees it.
static bool quitting = false;
static int exitCode = 0;

static void dispatch(MSG& msg) {
  if (preTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int run() {
  MSG msg;
  while (!quitting && GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
  return exitCode;
}

void runWhile(const std::function<bool()>& keepGoing) {
  MSG msg;
  // keepGoing is asked between messages only, so a change in its answer is noticed once the
  // current message is done.
  while (!quitting && keepGoing()) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      quit(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
}

void doEvents() {
  MSG msg;
  while (!quitting && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageW returns WM_QUIT like any other message, so it has to be tested for here.
    if (msg.message == WM_QUIT) {
      quit(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
}

void quit(int code) {
  quitting = true;
  exitCode = code;
  PostQuitMessage(code);
}

static bool isPushButton(HWND w) {
  if (!Control::fromHandle(w)) return false;
  wchar_t cls[16];
  GetClassNameW(w, cls, 16);
  // The low style bits name a button type only for the BUTTON class, hence the class check as
  // well.
  LONG type = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
  return lstrcmpiW(cls, L"BUTTON") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

static bool usable(HWND w) { return w && IsWindowVisible(w) && IsWindowEnabled(w); }

// Enter clicks the focused button, else the default button, but leaves a
// multi-line text box its new lines; Esc clicks the cancel button.
static bool defaultKeys(Form& f, UINT key) {
  HWND focus = GetFocus();
  if (key == VK_RETURN) {
    if (isPushButton(focus)) {
      SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    }
    if (GetWindowLongW(focus, GWL_STYLE) & ES_WANTRETURN) return false;
    if (f.defaultButton && usable(f.defaultButton->handle())) {
      f.defaultButton->click();
      return true;
    }
  }
  if (key == VK_ESCAPE && f.cancelButton && usable(f.cancelButton->handle())) {
    f.cancelButton->click();
    return true;
  }
  return false;
}

struct AccessKeySearch {
  wchar_t ch;
  bool done;
};

// Labels and other graphics are not windows, so they are searched through their container. The
// handle must be one whose user data is null or a Container pointer.
static bool graphicsAccessKey(HWND container, wchar_t ch) {
  auto* c = reinterpret_cast<Container*>(GetWindowLongPtrW(container, GWLP_USERDATA));
  if (!c) return false;
  for (Graphic* g : c->graphics())
    if (Window* target = g->mnemonicTarget(ch); target && usable(target->handle())) {
      target->setFocus();
      return true;
    }
  return false;
}

// Alt and a mnemonic: a label gives the focus to its control, a button is
// clicked, a check box or option button chosen.
static bool accessKey(HWND root, wchar_t ch) {
  if (graphicsAccessKey(root, ch)) return true;
  AccessKeySearch s{ch, false};
  EnumChildWindows(
      root,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<AccessKeySearch*>(p);
        if (!IsWindowVisible(w)) return TRUE;
        wchar_t cls[32];
        GetClassNameW(w, cls, 32);
        if (lstrcmpW(cls, L"FormWindowClass") == 0) {
          s->done = graphicsAccessKey(w, s->ch);
        } else if (lstrcmpiW(cls, L"BUTTON") == 0 && Control::fromHandle(w) && IsWindowEnabled(w)) {
          wchar_t text[128];
          GetWindowTextW(w, text, 128);
          if (mnemonicOf(narrow(text)) == s->ch) {
            SendMessageW(w, BM_CLICK, 0, 0);
            s->done = true;
          }
        }
        // FALSE ends the enumeration, so the first match wins.
        return !s->done;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.done;
}

bool preTranslate(MSG& msg) {
  UINT m = msg.message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  Form* f = Form::fromHandle(root);
  if (!f || !IsWindowEnabled(root)) return false;
  if (m == WM_CHAR) {
    if ((f->keyPreview || msg.hwnd == root) && f->onKeyPress) {
      int ch = static_cast<int>(msg.wParam);
      f->onKeyPress(ch);
      // The handler can change the character: 0 swallows it, another value goes on in its place.
      if (!ch) return true;
      msg.wParam = static_cast<WPARAM>(ch);
    }
    return false;
  }
  int shift = shiftState();
  if ((f->keyPreview || msg.hwnd == root) && f->onKeyDown) {
    int key = static_cast<int>(msg.wParam);
    f->onKeyDown(key, shift);
    if (!key) return true;
    // A replaced key counts for the steps below as well as for the control that receives the
    // message.
    msg.wParam = static_cast<WPARAM>(key);
  }
  UINT key = static_cast<UINT>(msg.wParam);
  // Runs before the menu shortcuts, so an Enter or Esc used by a button does not reach them.
  if (!(shift & (kCtrlMask | kAltMask)) && (key == VK_RETURN || key == VK_ESCAPE) &&
      defaultKeys(*f, key))
    return true;
  if (f->menu() && f->menu()->shortcut(key, shift)) return true;
  // Windows also sends WM_SYSKEYDOWN for F10 without Alt, so the Alt state is tested too.
  if (m == WM_SYSKEYDOWN && (shift & kAltMask)) {
    auto ch = upperChar(static_cast<wchar_t>(MapVirtualKeyW(key, MAPVK_VK_TO_CHAR)));
    if (ch && (accessKey(root, ch) || (f->menu() && f->menu()->mnemonic(ch)))) return true;
  }
  // Only Tab is passed on, as IsDialogMessageW would also act on arrows, Enter and Esc.
  if (key == VK_TAB && !(shift & (kCtrlMask | kAltMask))) return IsDialogMessageW(root, &msg);
  return false;
}

}  // namespace platform::forms
