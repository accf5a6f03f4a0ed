/*
 * Tests how a URL used by a movie becomes a local file, in two steps. The first test checks the
 * mapping from movie location and URL to a path purely as strings, so the paths need not exist.
 * The second reads real files in a temporary folder and checks which ones are handed over and
 * which are refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/player/local_url.h"
#include "tools/swfrender/files.h"

namespace {

struct PathCase {
  const char* base;
  const char* url;
  const char* path;  // null: refused
};

// Only local files are ever named; everything else fails as a missing file.
TEST(LocalUrl, ResolvesLocalFilesAndRefusesEverythingElse) {
  // Relative names replace the last part of the movie's own path, whichever separator it uses, and
  // absolute ones stand alone. Escapes are decoded and the query and fragment dropped, so
  // "spa%20ce.txt?a=1#top" names "spa ce.txt"; an escaped zero byte ends the name. A URL that
  // names a server is refused, apart from localhost in a file URL, yet a movie that itself lies on
  // a share may name its neighbours there.
  const PathCase cases[] = {
      {"/movies/menu.swf", "part2.swf", "/movies/part2.swf"},
      {"/movies/menu.swf", "data/q.txt", "/movies/data/q.txt"},
      {"C:\\Movies\\menu.swf", "photo3.jpg", "C:\\Movies\\photo3.jpg"},
      {"menu.swf", "data.txt", "data.txt"},
      {"/movies/menu.swf", "/other/x.txt", "/other/x.txt"},
      {"/movies/menu.swf", "D:\\x.txt", "D:\\x.txt"},
      {"/movies/menu.swf", "spa%20ce.txt?a=1#top", "/movies/spa ce.txt"},
      {"/movies/menu.swf", "loadvars.txt%00foobar", "/movies/loadvars.txt"},
      {"file:///C:/Movies/menu.swf", "x.txt", "C:/Movies/x.txt"},
      {"file:///movies/menu.swf", "x.txt", "/movies/x.txt"},
      {"/movies/menu.swf", "file:///tmp/a%20b.txt", "/tmp/a b.txt"},
      {"/movies/menu.swf", "FILE://localhost/tmp/a.txt", "/tmp/a.txt"},
      {"/movies/menu.swf", "file://server/share/a.txt", nullptr},
      {"/movies/menu.swf", "\\\\server\\share\\a.txt", nullptr},
      {"/movies/menu.swf", "//server/share/a.txt", nullptr},
      {"/movies/menu.swf", "\\\\.\\COM1", nullptr},
      {"/movies/menu.swf", "file:////server/share/a.txt", nullptr},
      {"\\\\nas\\movies\\menu.swf", "part2.swf", "\\\\nas\\movies\\part2.swf"},
      {"file://nas/movies/menu.swf", "part2.swf", "//nas/movies/part2.swf"},
      {"/movies/menu.swf", "http://example.com/a.txt", nullptr},
      {"/movies/menu.swf", "https://example.com/a.txt", nullptr},
      {"/movies/menu.swf", "ftp://example.com/a.txt", nullptr},
      {"/movies/menu.swf", "javascript:alert(1)", nullptr},
      {"http://example.com/menu.swf", "a.txt", nullptr},
      {"/movies/menu.swf", "", nullptr},
      {"/movies/menu.swf", "?only=query", nullptr},
  };
  for (const PathCase& c : cases) {
    std::string path;
    bool ok = engine::localPathOf(c.base, c.url, path);
    EXPECT_EQ(ok, c.path != nullptr) << c.base << " + " << c.url;
    // Both conditions are needed: a refused case has a null path, which must not be compared with
    // a string. EXPECT rather than ASSERT lets the other rows run after a mismatch.
    if (ok && c.path) {
      EXPECT_EQ(path, c.path) << c.base << " + " << c.url;
    }
  }
}

// The tools' host reads what sits beside the movie, nothing past the cap,
// and nothing it was not given a local name for.
TEST(LocalUrl, ToolsReadFilesBesideTheMovie) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("swfrender_loads_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  auto write = [](const fs::path& p, const std::string& bytes) {
    FILE* f = std::fopen(p.string().c_str(), "wb");
    // ASSERT_NE returns from the lambda only, and needs it to return void.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(dir / "data.txt", "a=1&b=2");
  write(dir / "sub" / "empty.txt", "");
  write(dir / "big.bin", "");
  // One byte over the cap, made by setting the size instead of writing the content.
  fs::resize_file(dir / "big.bin", engine::kMaxLoadBytes + 1);
  std::string movie = (dir / "menu.swf").string();

  std::vector<std::uint8_t> out;
  ASSERT_TRUE(swfrender::readLocalUrl(movie, "data.txt", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "a=1&b=2");
  EXPECT_TRUE(swfrender::readLocalUrl(movie, "sub/empty.txt", out));
  // out still held the 7 bytes of data.txt, so this also shows that a read replaces the old
  // content.
  EXPECT_TRUE(out.empty());
  // The absolute path brings its own slash, which makes three in a row and leaves the host empty.
  EXPECT_TRUE(swfrender::readLocalUrl(movie, "file://" + (dir / "data.txt").string(), out));
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "missing.txt", out));
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "sub", out));  // a folder
  // A pipe with no writer would keep a read waiting for ever.
  ASSERT_EQ(::mkfifo((dir / "pipe").string().c_str(), 0600), 0);
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "pipe", out));
  // Has no end, so reading until the end of the file would never finish.
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "/dev/zero", out));
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "big.bin", out));
  // The last successful read had filled out, so being empty here means that a refusal clears it.
  EXPECT_TRUE(out.empty());
  // The file name exists beside the movie, so it is the scheme that gets this refused.
  EXPECT_FALSE(swfrender::readLocalUrl(movie, "http://localhost/data.txt", out));
  fs::remove_all(dir);
}

}  // namespace
