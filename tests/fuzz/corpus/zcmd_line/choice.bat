@echo off
choice /c:ync /t:n,5 Yes, No, or Continue
choice /n/s/c:aA "Pick a/b"
CHOICE /C /T:x,100 one /n two
choice /? /x
