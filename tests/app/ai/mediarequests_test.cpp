/*
 * Sends embeddings, image and speech requests to an HTTP server on the loopback interface and
 * checks both the bytes that go out and the result that comes back. A test registers an answer for
 * a path, makes the request, then reads the server's record of what it received, so the answer
 * must be in place before the call. The fixture's settings point all three services at that one
 * server. Refusals are proved by an empty record, failures by their message and by a result
 * without data. The speakable text filter and the cosine similarity are checked directly, with no
 * server.
 */
#include "app/ai/embeddings.h"
#include "app/ai/imagegeneration.h"
#include "app/ai/speechsynthesis.h"

#include "aifailurecase.h"
#include "support/appfixture.h"
#include "support/loopbackhttp.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace iw::app::ai;
using iw::test::AiFailureCase;
using iw::test::HttpAnswer;
using iw::test::LoopbackHttpServer;

namespace {

// The tests look for this text in the Authorization header, and also in places where it must not
// turn up, such as an error message.
const QString kMediaKey = QStringLiteral("sk-media-42");

// Bytes no text decoding survives: a PNG signature, NULs and high bytes.
QByteArray binaryBytes()
{
    // The escape \x89 ends at the P, which is no hex digit, so the literal is exactly the eight
    // bytes of the signature.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // 7 and 256 share no factor, so each run of 256 steps yields every byte value once: 0, 7, 14
    // and so on, with i = 37 giving 259 % 256 = 3. The 3000 steps therefore hold several NULs, and
    // a body treated as a C string or as UTF-8 would not compare equal.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7 % 256));
    return bytes;
}

// GoogleTest builds a new fixture for each test, so the settings and the server's record start
// fresh and a test may change either without touching the next.
class MediaRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        // A fatal failure in SetUp keeps the test body from running, so no request is made when
        // the server is not listening.
        ASSERT_TRUE(server.listening());
        settings.apiKey = kMediaKey;
        // The paths must be the ones the tests register answers for. No voice is set here, which
        // is why the speech bodies below have no "voice" unless a test sets one.
        settings.embeddingsEndpoint = server.urlText("/v1/embeddings");
        settings.embeddingsModel = QStringLiteral("embed-model");
        settings.imageEndpoint = server.urlText("/v1/images/generations");
        settings.imageModel = QStringLiteral("image-model");
        settings.speechEndpoint = server.urlText("/v1/audio/speech");
        settings.speechModel = QStringLiteral("speech-model");
    }

    LoopbackHttpServer server;
    // Complete for all three services; tests of a missing setting copy it and clear one field, so
    // the refusal can only come from that field.
    AiSettings settings;
};

TEST_F(MediaRequestTest, EmbeddingsRoundTrip)
{
    // The elements arrive in reverse order and one component is a string, so the reply tests the
    // ordering and the handling of bad numbers at once.
    server.answer("/v1/embeddings",
        HttpAnswer::json("200 OK",
            R"({"object":"list","data":[{"index":1,"embedding":[0.5,-1]},{"index":0,"embedding":[0.25,"x",2]}],)"
            R"("usage":{"prompt_tokens":6,"total_tokens":6}})"));
    const AiEmbeddingResponse response
        = requestEmbeddings(settings, { QStringLiteral("Mara"), QStringLiteral("Port Vell") });

    // Fatal on purpose: front() on an empty record would be undefined behaviour.
    ASSERT_EQ(server.received().size(), 1u);
    const auto &sent = server.received().front();
    EXPECT_EQ(sent.path, QByteArray("/v1/embeddings"));
    // The whole body is compared, with compact JSON and keys in alphabetical order, so an added or
    // renamed field fails the test.
    EXPECT_EQ(sent.body, QByteArray(R"({"input":["Mara","Port Vell"],"model":"embed-model"})"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + kMediaKey.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));

    ASSERT_TRUE(response.ok) << response.error.toStdString();
    // Vectors are ordered by "index", not by arrival: index 0 came second but stands first. The
    // "x" becomes 0 instead of being dropped, so the 2 after it keeps its place as the third
    // component.
    EXPECT_EQ(response.vectors, (std::vector<std::vector<float>> { { 0.25f, 0.0f, 2.0f }, { 0.5f, -1.0f } }));
    // The reply has no completion count, so the middle number is 0.
    EXPECT_EQ(response.usage, (AiUsage { 6, 0, 6 }));
}

TEST_F(MediaRequestTest, EmbeddingsNotConfiguredOrNothingToAsk)
{
    AiSettings unconfigured = settings;
    unconfigured.embeddingsModel.clear();
    // The input list is empty as well, and still the call is refused: the configuration is checked
    // before the question whether there is anything to embed.
    const AiEmbeddingResponse refused = requestEmbeddings(unconfigured, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error,
        QStringLiteral("Embeddings are not configured: set an embeddings endpoint and model in AI ▸ Settings."));

    // With a full configuration an empty list is a success with no vectors, settled without a
    // request.
    const AiEmbeddingResponse nothing = requestEmbeddings(settings, {});
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.vectors.empty());
    EXPECT_TRUE(nothing.error.isEmpty());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MediaRequestTest, EmbeddingsReplies)
{
    struct Case
    {
        const char *name;
        HttpAnswer answer;
        bool ok;
        const char *error;
        std::vector<std::vector<float>> vectors;
    };
    // In the first case a missing or non-numeric "index" falls back to the element's position, and
    // an "embedding" that is no array gives an empty vector, so later elements do not shift. The
    // other cases show that an error object makes the call fail even under status 200, and that
    // its own message is preferred to the general one.
    const Case cases[] = {
        { "elements without an index take their position",
            HttpAnswer::json("200 OK", R"({"data":[{"embedding":[1]},{"index":"x","embedding":[2]},{"embedding":3}]})"),
            true, "", { { 1.0f }, { 2.0f }, {} } },
        { "not JSON", HttpAnswer::json("200 OK", "<html>"), false, "Malformed response from the embeddings model.",
            {} },
        { "an error object", HttpAnswer::json("401 Unauthorized", R"({"error":{"message":"Bad key."}})"), false,
            "Bad key.", {} },
        { "an error without a message", HttpAnswer::json("200 OK", R"({"error":{"type":"server_error"}})"), false,
            "The embeddings model returned an error.", {} },
        { "no data", HttpAnswer::json("200 OK", R"({"data":[]})"), false, "The embeddings model returned no data.",
            {} },
    };
    for (const Case &c : cases) {
        server.answer("/v1/embeddings", c.answer);
        const AiEmbeddingResponse response = requestEmbeddings(settings, { QStringLiteral("Mara") });
        EXPECT_EQ(response.ok, c.ok) << c.name;
        EXPECT_EQ(response.error, QString::fromUtf8(c.error)) << c.name;
        EXPECT_EQ(response.vectors, c.vectors) << c.name;
    }

    // With an empty body there is no JSON message to show, so the error has to carry the HTTP
    // status text. Only that part is compared, not the full wording.
    server.answer("/v1/embeddings", HttpAnswer::json("500 Internal Server Error", ""));
    const AiEmbeddingResponse empty = requestEmbeddings(settings, { QStringLiteral("Mara") });
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.error.contains(QStringLiteral("Internal Server Error"))) << empty.error.toStdString();
}

TEST_F(MediaRequestTest, ImageAsBase64)
{
    const QByteArray picture = binaryBytes();
    // The reply offers the picture both ways. The Base64 data must win, and the address is one
    // whose requests can be counted afterwards.
    server.answer("/v1/images/generations",
        HttpAnswer::json("200 OK",
            R"({"data":[{"b64_json":")" + picture.toBase64() + R"(","url":")" + server.url("/never").toEncoded()
                + R"("}]})"));
    const AiImageResult result = requestImage(settings, QStringLiteral("  a heron at dusk "), QString());

    ASSERT_EQ(server.received().size(), 1u);
    const auto &sent = server.received().front();
    EXPECT_EQ(sent.path, QByteArray("/v1/images/generations"));
    // The prompt goes out with its outer spaces untouched, and an empty size leaves the "size" key
    // out instead of sending an empty text.
    EXPECT_EQ(sent.body,
        QByteArray(R"({"model":"image-model","n":1,"prompt":"  a heron at dusk ","response_format":"b64_json"})"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + kMediaKey.toUtf8());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.image, picture);
    EXPECT_EQ(server.requests("/never"), 0);
}

TEST_F(MediaRequestTest, ImageByAddressIsDownloadedWithoutTheKey)
{
    const QByteArray picture = binaryBytes();
    HttpAnswer file = HttpAnswer::json("200 OK", picture);
    file.contentType = "image/png";
    server.answer("/generated/heron.png", file);
    const QString address = server.urlText("/generated/heron.png");
    // An empty "b64_json" counts as absent, so the address beside it is used.
    server.answer("/v1/images/generations",
        HttpAnswer::json("200 OK", R"({"data":[{"b64_json":"","url":")" + address.toUtf8() + R"("}]})"));

    const AiImageResult result = requestImage(settings, QStringLiteral("a heron"), QStringLiteral("1024x1024"));
    // One request asks for the picture and a second one downloads it, in that order; the indexes
    // below rely on both being there.
    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_TRUE(server.received()[0].body.contains(R"("size":"1024x1024")"));
    EXPECT_EQ(server.received()[1].method, QByteArray("GET"));
    // The address comes out of the reply and could name any host, so the download must not carry
    // the key.
    EXPECT_FALSE(server.received()[1].hasHeader("Authorization"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.image, picture);
    EXPECT_EQ(result.url, address);
}

TEST_F(MediaRequestTest, ImageFailures)
{
    QTemporaryDir folder;
    iw::test::writeFile(folder.filePath(QStringLiteral("secret.png")), "local file");
    // The file really exists and has content, so the case using this address cannot pass merely
    // because there was nothing to read.
    const QByteArray localAddress = QUrl::fromLocalFile(folder.filePath(QStringLiteral("secret.png"))).toEncoded();

    // "@@not base64@@" contains letters that a lenient decoder, Qt's default, would turn into a
    // few bytes; it has to be refused as malformed. A failed download is a failure of the whole
    // call, even though the first reply was well formed.
    const AiFailureCase cases[] = {
        { "not JSON", HttpAnswer::json("200 OK", "<html>"), "Malformed response from the image model." },
        { "damaged Base64", HttpAnswer::json("200 OK", R"({"data":[{"b64_json":"@@not base64@@"}]})"),
            "Malformed response from the image model." },
        { "an error object", HttpAnswer::json("400 Bad Request", R"({"error":{"message":"Prompt refused."}})"),
            "Prompt refused." },
        { "an error without a message", HttpAnswer::json("200 OK", R"({"error":{"code":1}})"),
            "The image model returned an error." },
        { "no data", HttpAnswer::json("200 OK", R"({"data":[]})"), "The image model returned no image." },
        { "neither bytes nor address", HttpAnswer::json("200 OK", R"({"data":[{"revised_prompt":"x"}]})"),
            "The image model returned neither image data nor a URL." },
        { "an address that answers 404",
            HttpAnswer::json("200 OK", R"({"data":[{"url":")" + server.url("/gone.png").toEncoded() + R"("}]})"),
            "Not Found", true },
        { "an address that answers nothing",
            HttpAnswer::json("200 OK", R"({"data":[{"url":")" + server.url("/empty.png").toEncoded() + R"("}]})"),
            "Could not download the generated image." },
        { "a local file address is never read",
            HttpAnswer::json("200 OK", R"({"data":[{"url":")" + localAddress + R"("}]})"),
            "Could not download the generated image." },
        { "a service that stalls is given up", HttpAnswer::stalling(),
            "The request timed out after 0.3 s without a word from the service." },
    };
    // Two cases in the table point at these paths, so their answers are registered before the loop
    // starts.
    server.answer("/gone.png", HttpAnswer::json("404 Not Found", "no"));
    server.answer("/empty.png", HttpAnswer::json("200 OK", ""));
    AiTransferLimits quick;
    // Keeps the stalling case short, and is the source of the "0.3 s" in its expected message.
    quick.mediaTimeoutMs = 300;
    for (const AiFailureCase &c : cases) {
        server.answer("/v1/images/generations", c.answer);
        const AiImageResult result = requestImage(settings, QStringLiteral("a heron"), QString(), quick);
        EXPECT_FALSE(result.ok) << c.name;
        iw::test::expectFailureMessage(result.error, c);
        EXPECT_TRUE(result.image.isEmpty()) << c.name;
        // Holds also for the cases whose reply did give an address: a failed result does not pass
        // on one that could not be used.
        EXPECT_TRUE(result.url.isEmpty()) << c.name;
    }
}

TEST_F(MediaRequestTest, ImageRefusalsSendNothing)
{
    AiSettings unconfigured = settings;
    unconfigured.imageEndpoint.clear();
    // The prompt is empty too, so the message shows that the configuration is checked first.
    EXPECT_EQ(requestImage(unconfigured, QString(), QString()).error,
        QStringLiteral("Image generation is not configured: set an image endpoint and model in AI ▸ Settings."));
    // Blank space alone is no prompt, although spaces around a real prompt are sent as they are.
    EXPECT_EQ(requestImage(settings, QStringLiteral(" \t\n"), QString()).error,
        QStringLiteral("Provide a prompt describing the image to generate."));
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MediaRequestTest, SpeechRoundTrip)
{
    const QByteArray audio = binaryBytes();
    HttpAnswer mp3 = HttpAnswer::json("200 OK", audio);
    mp3.contentType = "audio/mpeg";
    server.answer("/v1/audio/speech", mp3);

    settings.speechVoice = QStringLiteral("alloy");
    const AiSpeechResult voiced = requestSpeech(settings, QStringLiteral("Hello there "));
    // An empty voice must remove the "voice" key from the second body, not send it empty.
    settings.speechVoice.clear();
    const AiSpeechResult plain = requestSpeech(settings, QStringLiteral("Hello"));

    ASSERT_EQ(server.received().size(), 2u);
    // The trailing space of the text is kept, and the format is mp3 in both bodies.
    EXPECT_EQ(server.received()[0].body,
        QByteArray(R"({"input":"Hello there ","model":"speech-model","response_format":"mp3","voice":"alloy"})"));
    EXPECT_EQ(
        server.received()[1].body, QByteArray(R"({"input":"Hello","model":"speech-model","response_format":"mp3"})"));
    EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer " + kMediaKey.toUtf8());
    ASSERT_TRUE(voiced.ok) << voiced.error.toStdString();
    // The reply body is the audio itself, with no JSON around it, so NULs and high bytes must come
    // through unchanged.
    EXPECT_EQ(voiced.audio, audio);
    EXPECT_EQ(plain.audio, audio);
}

// An image in the editor is one U+FFFC in the text; a voice would read it
// out as "object replacement character" or stumble on it.
TEST(SpeakableText, DropsWhatStandsForNoText)
{
    struct SpeakableCase
    {
        const char *name;
        QString text;
        QString spoken;
    };
    // Characters are dropped without tidying what is around them, hence the two spaces where the
    // image stood. The separators turn into line feeds, so that sentences do not run together.
    // U+F0001 and U+1F30A both take two UTF-16 units in a QString, yet one goes and the other
    // stays, so the choice has to be made by whole code point. The bell is joined as a QChar
    // because the escape "\x07b" would read the b as another hex digit.
    const SpeakableCase cases[] = {
        { "plain text is kept", QStringLiteral("Mira ran."), QStringLiteral("Mira ran.") },
        { "an image between words", QStringLiteral("The map \uFFFC shows the river."),
            QStringLiteral("The map  shows the river.") },
        { "images only", QStringLiteral("\uFFFC\uFFFC"), QString() },
        { "paragraph and line separators", QStringLiteral("One.\u2029Two.\u2028Three."),
            QStringLiteral("One.\nTwo.\nThree.") },
        { "replacement character", QStringLiteral("caf\uFFFD"), QStringLiteral("caf") },
        { "controls but tab and line feed",
            QStringLiteral("a") + QChar(0x07) + QStringLiteral("b\tc\nd") + QChar(0) + QStringLiteral("e"),
            QStringLiteral("ab\tc\nde") },
        { "private use, both planes", QStringLiteral("x\uE000y") + QString::fromUcs4(U"\U000F0001z"),
            QStringLiteral("xyz") },
        { "accents, other scripts and emoji stay", QStringLiteral("Élan, 河, \U0001F30A"),
            QStringLiteral("Élan, 河, \U0001F30A") },
    };
    for (const SpeakableCase &c : cases)
        EXPECT_EQ(speakableText(c.text), c.spoken) << c.name;
}

TEST_F(MediaRequestTest, SpeechIsSentWithoutImagePlaceholders)
{
    server.answer("/v1/audio/speech", HttpAnswer::json("200 OK", binaryBytes()));
    // Filtering comes before the check for blank text: the two images vanish, the separator
    // becomes a line feed, and what is left is a space and a line feed, which is nothing to speak.
    EXPECT_EQ(
        requestSpeech(settings, QStringLiteral("\uFFFC \uFFFC\u2029")).error, QStringLiteral("Provide text to speak."));
    EXPECT_TRUE(server.received().empty());

    ASSERT_TRUE(requestSpeech(settings, QStringLiteral("Dawn\uFFFC came.\u2029")).ok);
    ASSERT_EQ(server.received().size(), 1u);
    // Inside the raw string, \n is a backslash and an n, the JSON escape for the line feed that
    // replaced U+2029.
    EXPECT_EQ(server.received()[0].body,
        QByteArray(R"({"input":"Dawn came.\n","model":"speech-model","response_format":"mp3"})"));
}

TEST_F(MediaRequestTest, SpeechFailures)
{
    // A good reply is raw audio, so an error sent with status 200 can only be told by its JSON
    // body. "error" may be an object with a message or a plain string. A body that is not JSON,
    // such as "oops", is not quoted; the status text is expected instead.
    const AiFailureCase cases[] = {
        { "error status with a JSON error", HttpAnswer::json("401 Unauthorized", R"({"error":{"message":"Bad key."}})"),
            "Bad key." },
        { "success status with a JSON error", HttpAnswer::json("200 OK", R"({"error":"Voice unknown."})"),
            "Voice unknown." },
        { "an error without a message", HttpAnswer::json("200 OK", R"({"error":{"type":"x"}})"),
            "The speech model returned an error." },
        { "error status, empty body", HttpAnswer::json("503 Service Unavailable", ""), "Service Unavailable", true },
        { "error status, plain body", HttpAnswer::json("500 Internal Server Error", "oops"), "Internal Server Error",
            true },
        { "success, empty body", HttpAnswer::json("200 OK", ""), "The speech model returned no audio." },
        { "a closed connection", HttpAnswer::closing(), "closed", true },
    };
    for (const AiFailureCase &c : cases) {
        server.answer("/v1/audio/speech", c.answer);
        const AiSpeechResult result = requestSpeech(settings, QStringLiteral("Hello"));
        EXPECT_FALSE(result.ok) << c.name;
        iw::test::expectFailureMessage(result.error, c);
        EXPECT_TRUE(result.audio.isEmpty()) << c.name;
        // Whatever went wrong, the message must not repeat the key.
        EXPECT_FALSE(result.error.contains(kMediaKey)) << c.name;
    }

    AiSettings unconfigured = settings;
    unconfigured.speechModel.clear();
    // Drops the requests made by the loop, so the empty record checked below speaks for the two
    // refusals alone.
    server.forget();
    EXPECT_EQ(requestSpeech(unconfigured, QString()).error,
        QStringLiteral("Voice generation is not configured: set a speech endpoint and model in AI ▸ Settings."));
    EXPECT_EQ(requestSpeech(settings, QStringLiteral("   ")).error, QStringLiteral("Provide text to speak."));
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MediaRequestTest, OversizedRepliesAreCutOff)
{
    // The two limits differ so that the number in the message tells which one was applied. The 100
    // KiB body exceeds both.
    AiTransferLimits small;
    small.maxTextReplyBytes = 16 * 1024;
    small.maxMediaReplyBytes = 32 * 1024;
    const QByteArray big(100 * 1024, 'x');
    const QString textLimit = QStringLiteral("The service's reply is larger than 16 KiB and was not read.");
    const QString mediaLimit = QStringLiteral("The service's reply is larger than 32 KiB and was not read.");

    // The array holds x characters and is not valid JSON either; the size message must come up,
    // not the one about a malformed response.
    server.answer("/v1/embeddings", HttpAnswer::json("200 OK", R"({"data":[{"embedding":[)" + big + "]}]}"));
    EXPECT_EQ(requestEmbeddings(settings, { QStringLiteral("Mara") }, small).error, textLimit);

    // Although this reply is JSON, it may carry a whole picture, so the media limit applies and
    // not the text limit.
    server.answer("/v1/images/generations", HttpAnswer::json("200 OK", R"({"data":[{"b64_json":")" + big + "\"}]}"));
    EXPECT_EQ(requestImage(settings, QStringLiteral("a heron"), QString(), small).error, mediaLimit);

    HttpAnswer hugeFile = HttpAnswer::json("200 OK", big);
    // Without an announced length the size cannot be known beforehand, so the limit must hold
    // while the bytes arrive. Here it guards the second request, the download.
    hugeFile.announceLength = false;
    server.answer("/huge.png", hugeFile);
    server.answer("/v1/images/generations",
        HttpAnswer::json("200 OK", R"({"data":[{"url":")" + server.url("/huge.png").toEncoded() + R"("}]})"));
    EXPECT_EQ(requestImage(settings, QStringLiteral("a heron"), QString(), small).error, mediaLimit);

    HttpAnswer longAudio = HttpAnswer::json("200 OK", big);
    longAudio.announceLength = false;
    server.answer("/v1/audio/speech", longAudio);
    const AiSpeechResult speech = requestSpeech(settings, QStringLiteral("Hello"), small);
    EXPECT_FALSE(speech.ok);
    EXPECT_EQ(speech.error, mediaLimit);
    // The part received before the cut is not handed out as audio.
    EXPECT_TRUE(speech.audio.isEmpty());
}

TEST(CosineSimilarity, Vectors)
{
    struct Case
    {
        const char *name;
        std::vector<float> a;
        std::vector<float> b;
        float expected;
    };
    // For { 1, 2 } and { 2, 4 } the dot product is 10 and the lengths multiply to √5 · √20 = 10,
    // which gives 1: size does not matter, only direction. A zero vector would mean dividing by
    // zero, so the answer is defined as 0, as it is for empty vectors and for different lengths,
    // where no common part is compared.
    const Case cases[] = {
        { "equal", { 0.3f, -1.2f, 4.0f }, { 0.3f, -1.2f, 4.0f }, 1.0f },
        { "same direction", { 1.0f, 2.0f }, { 2.0f, 4.0f }, 1.0f },
        { "opposite", { 1.0f, -2.0f, 3.0f }, { -1.0f, 2.0f, -3.0f }, -1.0f },
        { "orthogonal", { 1.0f, 0.0f }, { 0.0f, 5.0f }, 0.0f },
        { "a zero vector", { 0.0f, 0.0f }, { 1.0f, 2.0f }, 0.0f },
        { "both zero", { 0.0f }, { 0.0f }, 0.0f },
        { "different lengths", { 1.0f, 2.0f }, { 1.0f, 2.0f, 3.0f }, 0.0f },
        { "empty", {}, {}, 0.0f },
    };
    // The tolerance allows for rounding in float arithmetic.
    for (const Case &c : cases)
        EXPECT_NEAR(cosineSimilarity(c.a, c.b), c.expected, 1e-6f) << c.name;
}

} // namespace
