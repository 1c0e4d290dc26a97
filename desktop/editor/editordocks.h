#pragma once

// The object names of the editor module's docks, each also the untranslated
// English title: they key the saved layout, the Windows menu and
// navigation, so they never change with the interface language.
namespace iw::desktop::editor {

inline constexpr char editorDockName[] = "Editor";
inline constexpr char documentInfoDockName[] = "Document Info";
inline constexpr char footnotesDockName[] = "Footnotes";
inline constexpr char styleDockName[] = "Style";

} // namespace iw::desktop::editor
