@@ echo %ZF% %mixed% %%x %9 %0
%
shift
if "%1"=="" goto :END
:end here
ignored