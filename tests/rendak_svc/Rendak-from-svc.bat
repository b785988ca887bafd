@echo off
rem Test bridge: records where it runs and its search path, asks for input (which must not
rem block: the service gives the script no console input), then starts the application.
cd > bridge-cwd.txt
echo %PATH%> bridge-path.txt
set /p answer=Continue? 
pause
Rendak.exe
