/*
 * Drives a real Form1 through its controls and checks what the user would see: window height,
 * captions, list entries, message boxes and the files left in the target folder. The fixture shows
 * a fresh form for each test and records its message boxes in boxes, answering each with OK so
 * that none waits for a person. Tests that need input call makeSource first, which writes a folder
 * tree and picks source and target. Searching, checking and converting then follow as button
 * clicks, in that order, since a conversion works on the entries checked in List1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "extractor/captions.h"
#include "extractor/form1.h"
#include "extractor/tests/fixtures.h"
#include "movie/stub_sizes.h"
#include "platform/forms/message_box.h"
#include "platform/tests/ui_driver.h"

namespace harrowsifter {
namespace {

using extractor_test::Bytes;
using testing::ElementsAre;

struct Box {
  std::string text, title;
  unsigned style;
};

// The real window on the Wine desktop, its message boxes answered here.
class Harrowsifter : public ::testing::Test {
 protected:
  // The answerer is installed before the form exists, so even a box raised while it is built or
  // shown would be recorded.
  void SetUp() override {
    forms::setMessageBoxAnswerer([this](std::string_view text, std::string_view title, unsigned style) {
      // The views are copied into strings because boxes is read long after the call that passed
      // them has returned.
      boxes.push_back({std::string(text), std::string(title), style});
      return forms::kOk;
    });
    form = std::make_unique<Form1>();
    form->show();
    uidriver::pump(50);
  }
  // The form goes first, while its boxes can still be answered; the answerer is then removed
  // because it captures this fixture, which is about to be destroyed.
  void TearDown() override {
    form.reset();
    forms::setMessageBoxAnswerer(nullptr);
  }

  // Chooses a folder in the folder list for the source or the target.
  void choose(int option, const std::string& folder) {
    // The option must be set before the path: it decides which box the folder list fills, Text3
    // for option 0 and Text1 for option 1.
    form->Option1[option].setValue(true);
    form->Dir1.setPath(folder);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->List1.count(); ++i) out.push_back(form->List1.item(i));
    return out;
  }
  int checkedCount() const {
    int n = 0;
    for (int i = 0; i < form->List1.count(); ++i) n += form->List1.checked(i);
    return n;
  }
  // A source tree: one executable per folder, so that only the walk's own
  // order decides the list's; a movie in all but plain.exe.
  void makeSource() {
    Bytes movie = extractor_test::sampleMovie(6, 3000);
    dir.write("src\\top.exe", extractor_test::packaged(kPlayerStubSize, movie));
    dir.write("src\\a\\x.exe", extractor_test::packaged(kSaverStubSize, movie));
    dir.write("src\\a\\b\\y.exe", extractor_test::packaged(102449, movie));
    dir.write("src\\a\\b\\c\\plain.exe", Bytes(100'000, 0x90));
    // A folder whose name starts with a dot: its movie is missing from the list that
    // SearchChecksAllAndConverts expects.
    dir.write("src\\.cache\\z.exe", extractor_test::packaged(kPlayerStubSize, movie));
    choose(0, dir.path("src"));
    choose(1, dir.makeFolder("out\\"));
  }

  extractor_test::TestFolder dir;
  std::unique_ptr<Form1> form;
  std::vector<Box> boxes;
};

TEST_F(Harrowsifter, ShowsTheListPartOnlyAtTheTallHeight) {
  Form1& f = *form;
  EXPECT_EQ(f.caption(), "Harrowsifter");
  EXPECT_EQ(f.height(), kShortHeight);
  // The list is not hidden but lies outside the client area, so its position is compared with the
  // client height.
  EXPECT_GE(f.List1.top(), f.clientHeight()) << "the list lies below the short window";
  EXPECT_LE(f.Command1.top() + f.Command1.height(), f.clientHeight());
  EXPECT_LE(f.Dir1.top() + f.Dir1.height(), f.clientHeight());

  f.Command4.click();
  EXPECT_EQ(f.height(), kTallHeight);
  EXPECT_EQ(f.Command4.caption(), "<< 隐藏文件列表");
  EXPECT_EQ(f.Label2.caption(), "共找到:0个文件");
  for (forms::Window* w :
       {static_cast<forms::Window*>(&f.List1), static_cast<forms::Window*>(&f.Command8),
        static_cast<forms::Window*>(&f.Command7), static_cast<forms::Window*>(&f.Command6)}) {
    EXPECT_LE(w->top() + w->height(), f.clientHeight());
    EXPECT_LE(w->left() + w->width(), f.clientWidth());
  }

  f.Command4.click();
  EXPECT_EQ(f.height(), kShortHeight);
  EXPECT_EQ(f.Command4.caption(), "显示文件列表 >>");
  EXPECT_EQ(f.Label2.caption(), "");
}

TEST_F(Harrowsifter, TheFolderListFillsTheChosenFolderBox) {
  choose(0, dir.makeFolder("源\\"));
  choose(1, dir.makeFolder("目标\\"));
  EXPECT_EQ(form->Text3.text(), dir.path("源"));
  EXPECT_EQ(form->Text1.text(), dir.path("目标"));
}

TEST_F(Harrowsifter, AboutBoxIsSystemModal) {
  form->Command5.click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "关于...");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the rest of the text open.
  EXPECT_EQ(boxes[0].text.rfind("        Harrowsifter 1.0\r\n\r\n", 0), 0u) << boxes[0].text;
  EXPECT_EQ(boxes[0].style, forms::kInformation | forms::kSystemModal);
}

TEST_F(Harrowsifter, SearchWithoutFoldersAsksForThem) {
  // An entry planted beforehand shows that a refused search leaves the list as it was: the count
  // must still be 1 afterwards.
  form->List1.addItem("C:\\kept.exe");
  choose(0, dir.path());
  form->Command1.click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "请选择文件夹");
  EXPECT_EQ(boxes[0].text, "请选择文件夹！");
  EXPECT_EQ(form->List1.count(), 1);
  EXPECT_TRUE(form->Command1.enabled());
}

TEST_F(Harrowsifter, SearchChecksAllAndConverts) {
  makeSource();
  Form1& f = *form;
  f.Command1.click();
  // The order is part of the check: a folder's own files come before those of its subfolders. An
  // executable without a movie, plain.exe, is listed too, since only the conversion sorts it out.
  EXPECT_THAT(entries(),
              ElementsAre(dir.path("src\\top.exe"), dir.path("src\\a\\x.exe"),
                          dir.path("src\\a\\b\\y.exe"), dir.path("src\\a\\b\\c\\plain.exe")));
  EXPECT_EQ(f.caption(), extractor::kIdleCaption);
  EXPECT_EQ(f.height(), kTallHeight);
  EXPECT_EQ(f.Label2.caption(), "共找到:4个文件");
  EXPECT_TRUE(f.Command1.enabled());
  EXPECT_FALSE(f.Command3.enabled());
  EXPECT_EQ(checkedCount(), 0);

  f.Command8.click();
  EXPECT_EQ(f.Command8.caption(), "全不选(&A)");
  EXPECT_EQ(checkedCount(), 4);
  f.Command8.click();
  EXPECT_EQ(f.Command8.caption(), "全选(&A)");
  EXPECT_EQ(checkedCount(), 0);
  // The third click leaves all four checked; the two clicks on Command4 then hide the list, which
  // the search had opened, and show it again.
  f.Command8.click();
  f.Command4.click();
  f.Command4.click();
  EXPECT_EQ(f.List1.count(), 4) << "hiding the list keeps its entries";
  EXPECT_EQ(checkedCount(), 4) << "... and their checks";

  // Entry 1 is a\x.exe. Of the three files still checked plain.exe holds no movie, which leaves
  // the two conversions the message reports.
  f.List1.setChecked(1, false);
  f.Command7.click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Tarnwick");
  EXPECT_EQ(boxes[0].text, "共:2个文件转换成功！");
  EXPECT_THAT(dir.names("out\\"), ElementsAre("Harrowsifter.log", "top.swf", "y.swf"));
  EXPECT_EQ(extractor_test::readFile(dir.path("out\\y.swf")), extractor_test::sampleMovie(6, 3000));
  EXPECT_EQ(f.caption(), extractor::kIdleCaption);
  EXPECT_TRUE(f.Command7.enabled());
  EXPECT_FALSE(f.Command6.enabled());
}

TEST_F(Harrowsifter, StopEndsTheSearchAtItsNextCheck) {
  makeSource();
  // Clicked by the search's first look at the message queue.
  PostMessageW(form->Command3.handle(), BM_CLICK, 0, 0);
  // The posted click waits in the queue while the search runs inside this call, so it takes effect
  // only if the search itself handles messages.
  form->Command1.click();
  EXPECT_LT(form->List1.count(), 4);
  EXPECT_EQ(form->caption(), extractor::kIdleCaption);
  EXPECT_TRUE(form->Command1.enabled());
  EXPECT_FALSE(form->Command3.enabled());
}

TEST_F(Harrowsifter, StopEndsTheConversionAfterTheFileInHand) {
  makeSource();
  form->Command1.click();
  form->Command8.click();
  // Posted ahead of the conversion, the stop is met while the first file is in hand; that file is
  // still finished, hence one movie, top.swf.
  PostMessageW(form->Command6.handle(), BM_CLICK, 0, 0);
  form->Command7.click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "共:1个文件转换成功！");
  EXPECT_THAT(dir.names("out\\"), ElementsAre("Harrowsifter.log", "top.swf"));
  // The flag must be down again after a stopped run, or the next conversion would be stopped by
  // the old request.
  EXPECT_FALSE(form->StopRequested);

  // The next conversion converts every checked file again.
  form->Command7.click();
  // All four entries are still checked: top.exe is converted a second time, x.exe and y.exe for
  // the first, and plain.exe adds nothing, which makes 3.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "共:3个文件转换成功！");
}

}  // namespace
}  // namespace harrowsifter
