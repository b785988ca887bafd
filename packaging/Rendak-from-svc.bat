@echo off
rem Rendak-from-svc.bat: the bridge script the Rendak-svc service runs at every start, as
rem     cmd.exe /C "<this folder>\Rendak-from-svc.bat"
rem with the data folder C:\ProgramData\Corvane\Rendak\1.0 as its current directory and this
rem folder first on the search path. It starts the application (its processes are named
rem Rendak.exe, and the service ends them when it stops) and returns: the service does not wait.
rem
rem Once started, the application renews the heartbeat files watchdog_worker.txt (at least every
rem 120 s) and watchdog_dispatcher.txt (every 150 s) in the data folder; when one goes stale, the
rem service ends the application and restarts. Without heartbeat files nothing is watched.
rem
rem This sample starts nothing. Replace the line below with the start of the application, e.g.
rem     start "" "%~dp0Rendak.exe"
rem The kit's installer keeps this file when it upgrades the kit, and the uninstaller keeps it
rem once it has been changed.
exit /b 0
