#pragma once
// Connects the plug-in to the host's window system, when there is one: real
// dialogs and the upgrade log window. Without a display (or on Qt's offscreen and
// minimal platforms, where nobody could answer a dialog) the plug-in keeps its
// console services, so a host is never left waiting on an invisible window.
void KimoInstallGuiServices();

// The plug-in's own windows behind its services (the substance errors window of
// ShowSubstanceErrorMessages); part of KimoInstallGuiServices.
void KimoRegisterGuiWindows();
