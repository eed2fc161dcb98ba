; The Windows setup program: installs for the current user without administrator rights,
; registers an uninstaller under HKCU and updates an older installation in place.
; Built by scripts/windows/build_installer.sh, which passes (makensis -D):
;   VERSION        the project version
;   OUTFILE        the setup program to write
;   ICON           the application icon (.ico)
;   LICENSE        the licence texts of the program and everything bundled, one file
;   INSTALL_LIST   an include with the staged files as SetOutPath/File lines
;   UNINSTALL_LIST an include with the same files as Delete/RMDir lines
;   SIZE_KB        the installed size in KiB
; 64-bit like the program (Windows 10 x64 and later).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define APP_EXE "sheetwise.exe"
!define SHORTCUT "Excel 对比.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sheetwise"
; Where the program keeps its remembered settings (QSettings on Windows).
!define SETTINGS_KEY "Software\Sheetwise"

Name "Excel 对比"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sheetwise"
; An earlier installation is updated in its own folder (/D= still overrides).
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Sheetwise ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Sheetwise"
VIAddVersionKey /LANG=0 "FileDescription" "Excel 对比 ${VERSION} 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "Sheetwise"
VIAddVersionKey /LANG=0 "LegalCopyright" "Sheetwise maintainers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when Windows' own is neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"
!include "strings.nsh"

; Asks to close the program while sheetwise.exe or sheetwise-cli.exe runs from $INSTDIR,
; found in the process list by their full paths (a test of whether the files can be opened
; for writing is not enough: Wine lets a running program's file be opened). Leaves "ok" or
; "cancel" on the stack. Defined twice, as the installer and the uninstaller each call only
; their own functions.
!macro CHECK_NOT_RUNNING UN
Function ${UN}RunningProgram  ; leaves the name of a program running from $INSTDIR, or ""
  StrCpy $R0 ""
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r3'  ; TH32CS_SNAPPROCESS
  ${If} $3 P<> -1
    System::Alloc 568  ; PROCESSENTRY32W
    Pop $4
    System::Call '*$4(i 568)'
    System::Call 'kernel32::Process32FirstW(p r3, p r4) i .r5'
    ${DoWhile} $5 <> 0
      ; dwSize, cntUsage, th32ProcessID, (padding), th32DefaultHeapID, th32ModuleID,
      ; cntThreads, th32ParentProcessID, pcPriClassBase, dwFlags, szExeFile
      System::Call '*$4(i, i, i .r6, i, l, i, i, i, i, i, &w260 .r7)'
      ${If} $7 == "${APP_EXE}"
      ${OrIf} $7 == "sheetwise-cli.exe"
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r6) p .r8'  ; QUERY_LIMITED_INFORMATION
        ${If} $8 P<> 0
          System::Call 'kernel32::QueryFullProcessImageNameW(p r8, i 0, w .r9, *i ${NSIS_MAX_STRLEN}) i .r2'
          System::Call 'kernel32::CloseHandle(p r8)'
          ${If} $2 <> 0
          ${AndIf} $9 == "$INSTDIR\$7"
            StrCpy $R0 $7
            ${Break}
          ${EndIf}
        ${EndIf}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r3, p r4) i .r5'
    ${Loop}
    System::Free $4
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  Push $R0
FunctionEnd

Function ${UN}CheckNotRunning
  ${Do}
    Call ${UN}RunningProgram
    Pop $0
    ${If} $0 == ""
      Push "ok"
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY retry
    Push "cancel"
    Return
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro CHECK_NOT_RUNNING ""
!insertmacro CHECK_NOT_RUNNING "un."

; Before any file is touched; a silent run ends with exit code 2.
!macro ABORT_WHILE_RUNNING UN
  Call ${UN}CheckNotRunning
  Pop $0
  ${If} $0 != "ok"
    SetErrorLevel 2
    Abort "$(ProgramRunningAbort)"
  ${EndIf}
!macroend

Section "$(SectionProgram)" SecProgram
  SectionIn RO
  !insertmacro ABORT_WHILE_RUNNING ""
  ; An earlier installation in this folder first removes its own files (not the
  ; user's), so nothing of an older version stays behind.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}
  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcuts start the program in Documents, its default output folder, rather
  ; than in the install folder.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Excel 对比 (Sheetwise)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Sheetwise"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "$(SectionDesktop)" SecDesktop
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0
SectionEnd

Function .onInit
  SetShellVarContext current
  ; An update keeps the desktop shortcut the user chose last time.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

Section "un.$(SectionProgram)" UnSecProgram
  SectionIn RO
  !insertmacro ABORT_WHILE_RUNNING "un."
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SectionSettings)" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

Function un.onInit
  SetShellVarContext current
  ; /REMOVESETTINGS ticks "remove the saved settings" for a silent uninstall.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
