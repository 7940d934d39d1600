#include "support/dos_program.h"

#include <unistd.h>

namespace dosboxtest {

bool HaveDosbox() { return access(kDosbox, X_OK) == 0; }

std::string TailRecorder() {
  static const unsigned char kCode[] = {
      0xB8, 0x01, 0x3D,        // mov ax,3D01h    open RAN.TXT for writing
      0xBA, 0x33, 0x01,        // mov dx,0133h    its name
      0xCD, 0x21,              // int 21h
      0x73, 0x08,              // jnc opened
      0xB4, 0x3C,              // mov ah,3Ch      else create it
      0x31, 0xC9,              // xor cx,cx
      0xCD, 0x21,              // int 21h
      0x72, 0x1C,              // jc done
      0x89, 0xC3,              // opened: mov bx,ax
      0xB8, 0x02, 0x42,        // mov ax,4202h    to its end
      0x31, 0xC9,              // xor cx,cx
      0x31, 0xD2,              // xor dx,dx
      0xCD, 0x21,              // int 21h
      0xB4, 0x40,              // mov ah,40h      write the tail
      0x8A, 0x0E, 0x80, 0x00,  // mov cl,[0080h]
      0x30, 0xED,              // xor ch,ch
      0xBA, 0x81, 0x00,        // mov dx,0081h
      0xCD, 0x21,              // int 21h
      0xB4, 0x3E,              // mov ah,3Eh      close
      0xCD, 0x21,              // int 21h
      0xB8, 0x00, 0x4C,        // done: mov ax,4C00h
      0xCD, 0x21,              // int 21h
  };
  return std::string(reinterpret_cast<const char*>(kCode), sizeof kCode) +
         std::string("RAN.TXT\0", 8);
}

std::vector<std::string> HeadlessDosbox(const std::string& home) {
  return {std::string("ZORPLEX_DOSBOX=") + kDosbox, "HOME=" + home, "SDL_VIDEODRIVER=dummy",
          "SDL_AUDIODRIVER=dummy"};
}

}  // namespace dosboxtest
