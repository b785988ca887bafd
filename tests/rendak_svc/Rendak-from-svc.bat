@echo off
rem Test bridge: records where it runs and its search path, then starts the application.
cd > bridge-cwd.txt
echo %PATH%> bridge-path.txt
Rendak.exe
