#include <cstdio>
int main(int argc, char** argv) {
  if (argc < 3) return 1;
  FILE* f = std::fopen(argv[2], "w");
  std::fputs("const unsigned char kBitmapFont8x8[256 * 8] = {0};\n", f);
  std::fclose(f);
  return 0;
}
