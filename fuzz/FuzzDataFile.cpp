// SPDX-License-Identifier: GPL-3.0-or-later
// A data file to import, as any file a user may pick: its text, the layout detected, the points
// of that layout and of every other separator and mark, and the data field's lines for them.

#include "FuzzSupport.h"

#include "records/DataFile.h"
#include "records/SpectrumText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = InputBytes(data, size);
    LooksLikeDocument(bytes);
    const DataFileText text = DecodeDataFile(bytes);
    FUZZ_CHECK(text.problem == DataFileText::Problem::None || text.lines.isEmpty());
    if (text.problem != DataFileText::Problem::None) return 0;

    const DataFileLayout detected = DetectLayout(text.lines);
    FUZZ_CHECK(detected.headerLines >= 0 && detected.headerLines <= text.lines.size());
    for (const ColumnSeparator separator :
         {ColumnSeparator::Tab, ColumnSeparator::Semicolon, ColumnSeparator::Comma, ColumnSeparator::Spaces}) {
        for (const QChar mark : {QChar(u'.'), QChar(u',')}) {
            DataFileLayout layout = detected;
            layout.separator = separator;
            layout.decimalMark = mark;
            ChooseDefaultColumns(text.lines, layout);
            const DataFileColumns columns = ColumnsOf(text.lines, layout);
            FUZZ_CHECK(columns.names.isEmpty() || columns.names.size() == columns.count);
            const DataFilePoints points = ReadDataFile(text.lines, layout);
            FUZZ_CHECK(points.x.size() == points.y.size() && points.x.size() == points.lineOfPoint.size());
            FUZZ_CHECK(points.roles.size() == std::size_t(text.lines.size()));

            // The lines written into the data field are points, every one of them.
            const QStringList lines = PointLines(points);
            FUZZ_CHECK(std::size_t(lines.size()) == points.StoredPoints());
            FUZZ_CHECK(FindNotPointLines(lines).count == 0);
            std::vector<double> x, y;
            ReadPoints(lines, false, x, y);
            FUZZ_CHECK(x.size() == std::size_t(lines.size()));
        }
    }
    return 0;
}
