// The fixture table compiled in through lx62_add_artwork and AUTORCC.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ArtworkResource, ImagesAreCompiledInUnderTheirPrefix)
{
    const QImage knob(QStringLiteral(":/fixture/knob.png"));
    ASSERT_FALSE(knob.isNull());
    EXPECT_EQ(knob.size(), QSize(21, 105));
    EXPECT_EQ(QImage(QStringLiteral(":/fixture/button.png")).size(), QSize(12, 32));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/fixture/fixture.tsv")));
}

} // namespace
