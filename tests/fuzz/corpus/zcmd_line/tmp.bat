@echo off
cls
C:
cd \tmp\x
"my prog" one "two words" three
C:
cd \tmp
zplx
