#pragma once

// The object names of the docks of the manuscript's trees, the editor and
// the codex tree, each also the untranslated English title. The window
// places them first and its perspectives name them; the documents, editor
// and codex modules build them. They key the saved layout, the Windows menu and navigation, so they
// never change with the interface language.
namespace iw::desktop::frame {

inline constexpr char documentsDockName[] = "Documents";
inline constexpr char outlineDockName[] = "Outline";
inline constexpr char editorDockName[] = "Editor";
inline constexpr char documentInfoDockName[] = "Document Info";
inline constexpr char footnotesDockName[] = "Footnotes";
inline constexpr char styleDockName[] = "Style";
inline constexpr char markdownPreviewDockName[] = "Markdown Preview";
inline constexpr char codexDockName[] = "Codex";

} // namespace iw::desktop::frame
