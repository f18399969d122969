/*
 * Delivers the ordered pieces of a finished movie to one contiguous buffer or to a file, where a
 * nonzero error code becomes a writeFailed fault.
 */
#include "swf/sink.h"

#include "platform/file_pieces.h"

Result<> SwfMemorySink::take(const std::vector<SwfPiece>& pieces)
{
    size_t total = 0;
    for (const SwfPiece& piece : pieces)
        total += piece.size;
    // Clearing first makes a repeated call replace the earlier movie instead of appending to it.
    m_bytes.clear();
    m_bytes.reserve(total);
    for (const SwfPiece& piece : pieces)
        m_bytes.insert(m_bytes.end(), piece.data, piece.data + piece.size);
    return {};
}

Result<> SwfFileSink::take(const std::vector<SwfPiece>& pieces)
{
    std::vector<FilePiece> filePieces;
    filePieces.reserve(pieces.size());
    for (const SwfPiece& piece : pieces)
        filePieces.push_back({piece.data, piece.size});
    if (const int error = writeFilePieces(m_path, filePieces); error != 0)
        return makeFault(FaultKind::writeFailed, m_path, error);
    return {};
}
