#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/forms/container.h"
#include "platform/forms/menu.h"

namespace platform::forms {

class CommandButton;

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog };
enum class WindowState { Normal, Minimized, Maximized };

struct FormArgs {
  std::string_view caption{};
  Bounds at{};  // twips: screen position and outer size
  BorderStyle border = BorderStyle::Sizable;
  bool minButton = true;
  bool maxButton = true;
  bool showInTaskbar = true;
  Color backColor = kDefaultColor;
  bool keyPreview = false;
  bool centered = false;      // centred on the screen when first shown
  HWND parent = nullptr;      // makes a child form (a preview inside another window)
};

// A top-level window of the one class "FormWindowClass" that all programs
// share. Created hidden; Load runs on the first show. A program's form is a
// class whose members are its named controls:
//
//   struct Form1 : forms::Form {
//     Form1() : Form({.caption = "Harrowsifter", .at = {0, 0, 6000, 3540}}) {
//       Command1.onClick = [this] { search(); };
//     }
//     forms::TextBox Text3{*this, {.at = {1200, 1500, 3500, 300}, .locked = true}};
//     forms::CommandButton Command1{*this, {.at = {120, 2400, 1200, 400}, .caption = "搜索(&S)"}};
//     forms::OptionButton Option1[2] = {{*this, {...}}, {*this, {...}}};
//   };
class Form : public Container {
 public:
  explicit Form(const FormArgs& a);
  ~Form() override;

  std::function<void()> onLoad, onResize, onActivate, onDeactivate;
  // Closing the window asks here first; set cancel to keep it. Without a
  // handler closing hides the form.
  std::function<void(bool& cancel)> onUnload;
  // With key preview on, keys reach the form before the focused control:
  // set key (or ch) to 0 to swallow it.
  std::function<void(int& key, int shift)> onKeyDown;
  std::function<void(int& ch)> onKeyPress;
  bool keyPreview = false;

  std::string caption() const { return text(); }
  void setCaption(std::string_view s) { setText(s); }
  int clientWidth() const;   // twips
  int clientHeight() const;  // twips

  void show();
  // Shows the form modeless, owned by `owner`: it stays above it and goes
  // away with it.
  void show(HWND owner);
  // Shows the form modal to `owner` (the active window when null): every
  // other window of the program is disabled until the form is hidden.
  void showModal(HWND owner = nullptr);
  void hide();
  // Unload: asks onUnload, then hides.
  void close();
  bool isModal() const { return modal_; }
  WindowState windowState() const;
  void setWindowState(WindowState s);
  void centerOnScreen();

  void setMenu(const MenuItem* items, int count);
  template <int N>
  void setMenu(const MenuItem (&items)[N]) {
    setMenu(items, N);
  }
  Menu* menu() const { return menu_.get(); }
  // The menu entry of that name; a detached dummy for a name not in the table.
  MenuEntry& menu(std::string_view name);
  // Shows a menu (a hidden top-level one, usually) at the mouse.
  void popupMenu(std::string_view name);

  CommandButton* defaultButton = nullptr;  // Enter
  CommandButton* cancelButton = nullptr;   // Esc

  static Form* fromHandle(HWND w);

 protected:
  LRESULT handleMessage(UINT m, WPARAM wp, LPARAM lp) override;

 private:
  std::unique_ptr<Menu> menu_;
  bool loaded_ = false;
  bool modal_ = false;
  bool centered_ = false;
};

}  // namespace platform::forms
