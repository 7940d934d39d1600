// A program for the tests that shows what it was started with: each of its arguments, its
// own name first, in brackets on one line. Given "fail" among them, it ends with status 3.

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    std::printf("[%s]", argv[i]);
    if (i > 0 && std::strcmp(argv[i], "fail") == 0) status = 3;
  }
  std::printf("\n");
  return status;
}
