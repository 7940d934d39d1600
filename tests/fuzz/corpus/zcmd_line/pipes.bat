echo %1 | sort > out.txt
type < in.txt >> "log file.txt"
:end
goto end
