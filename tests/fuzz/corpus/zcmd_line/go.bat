tmp.bat
