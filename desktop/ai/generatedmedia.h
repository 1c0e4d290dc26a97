#pragma once

#include "core/foundation/id.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::ai {

class AiRequestRunner;

// Generate Image and Generate Speech: the optional image and speech services,
// called on a worker. An image goes into the document it was asked from, or
// to a file the writer picks; speech goes to a file. Every file is written
// whole or not at all. GUI thread only.
class GeneratedMedia final
{
    Q_DECLARE_TR_FUNCTIONS(GeneratedMedia)

public:
    GeneratedMedia(frame::ModuleContext &context, AiRequestRunner &runner);

    void generateImage();
    void generateSpeech();

private:
    void insertImageData(const QByteArray &png, core::foundation::ContentId startDocument);

    frame::ModuleContext &m_context;
    AiRequestRunner &m_runner;
};

} // namespace iw::desktop::ai
