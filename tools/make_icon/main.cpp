// make_icon OUTPUT.ico: the file-type icon of the release folder, drawn from
// its vector design at the sizes Explorer asks for.
#include <cstdio>

#include "tools/make_icon/ico_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
    return 2;
  }
  std::vector<make_icon::Image> images;
  for (int size : {16, 32, 48}) images.push_back(make_icon::drawMovieIcon(size));
  std::vector<std::uint8_t> bytes = make_icon::icoFile(images);
  std::FILE* f = std::fopen(argv[1], "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
