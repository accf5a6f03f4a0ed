#include <windows.h>

#include "extractor/form1.h"
#include "extractor/tests/fixtures.h"
#include "movie/stub_sizes.h"
#include "platform/forms/message_loop.h"

// The window with a searched, checked list, held on the screen for a few
// seconds so that a person can take a picture of it; not a test.
int main() {
  namespace forms = platform::forms;
  extractor_test::TestFolder dir;
  extractor_test::Bytes movie = extractor_test::sampleMovie(6, 3000);
  for (const char* name :
       {"动画\\开场.exe", "动画\\片尾.exe", "动画\\旧作\\2003\\贺卡.exe", "动画\\旧作\\游戏.exe"}) {
    dir.write(name, extractor_test::packaged(kPlayerStubSize, movie));
  }
  harrowsifter::Form1 form;
  form.show();
  form.Dir1.setPath(dir.path("动画"));
  form.Option1[1].setValue(true);
  form.Dir1.setPath(dir.makeFolder("影片\\"));
  form.Command1.click();
  form.Command8.click();
  form.List1.setChecked(2, false);
  form.List1.select(1);
  DWORD until = GetTickCount() + 6000;
  SetTimer(nullptr, 0, 200, nullptr);  // wakes the loop to look at the clock
  forms::runWhile([&] { return GetTickCount() < until; });
  return 0;
}
