#include <gtest/gtest.h>

#include <string>

#include "LineBreaks.h"

namespace
{
	// The text with a bar wherever a line may start besides at its spaces.
	std::string marked(const dstr& text, bool ideographs)
	{
		lettra::detail::LineBreaks breaks(text, (int)text.size(), ideographs);
		std::string result;
		for (int i = 0; i < (int)text.size(); ++i)
		{
			if (breaks.before(i))
			{
				result += '|';
			}
			result += text[i];
		}
		return result;
	}
} // namespace

TEST(LineBreaksTest, EachScriptBreaksWhereItsReadersExpect)
{
	struct Case
	{
		const char* language;
		bool ideographs;
		const char* text;
		const char* expected;
	};
	const Case cases[] = {
	    // Small kana, the length mark and closing brackets stay with what precedes them, an opening
	    // bracket with what follows.
	    {"ja", true, "今日は「特製カレー」を作りましょう。", "今|日|は|「特|製|カ|レー」|を|作|り|ま|しょ|う。"},
	    {"ja", true, "お客様、ご注文は？", "お|客|様、|ご|注|文|は？"},
	    // A voiced mark written apart from its kana stays on its line.
	    {"ja", true, "かき\u3099", "か|き\u3099"},
	    {"zh", true, "欢迎来到厨房！今天的菜单是：（番茄汤）。", "欢|迎|来|到|厨|房！|今|天|的|菜|单|是：|（番|茄|汤）。"},
	    {"zh", true, "他说：“好吃！”", "他|说：|“好|吃！”"},
	    {"zh-HANT", true, "請把湯端給客人，謝謝。", "請|把|湯|端|給|客|人，|謝|謝。"},
	    // Latin words inside Chinese text stay whole; a line may begin at either end of them.
	    {"zh", true, "升级到Level 5吧", "升|级|到|Level 5|吧"},
	    {"zh", true, "咖啡cafe\u0301", "咖|啡|cafe\u0301"},
	    // Korean breaks at its spaces only.
	    {"ko", false, "오늘의 특별 요리를 만들어 보세요.", "오늘의 특별 요리를 만들어 보세요."},
	    // Thai, without spaces, breaks between dictionary words and never inside one.
	    {"th", false, "ยินดีต้อนรับสู่ร้านอาหารของเรา", "ยินดี|ต้อนรับ|สู่|ร้าน|อาหาร|ของ|เรา"},
	    {"th", false, "ลูกค้ากำลังรอ กรุณาเสิร์ฟอาหาร", "ลูกค้า|กำลัง|รอ กรุณา|เสิร์ฟ|อาหาร"},
	    // Latin text is untouched in either mode.
	    {"en", false, "Welcome back, chef! (Level 3)", "Welcome back, chef! (Level 3)"},
	    {"en", true, "Welcome back, chef! (Level 3)", "Welcome back, chef! (Level 3)"},
	    {"vi", false, "Chào mừng đầu bếp trở lại!", "Chào mừng đầu bếp trở lại!"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.language) + ": " + c.text);
		EXPECT_EQ(marked(c.text, c.ideographs), c.expected);
	}
}

TEST(LineBreaksTest, OnlyTheGivenBytesAreReadAndPositionsOutsideThemNeverBreak)
{
	const dstr text = "厨房厨房";
	// Two characters of three bytes: one opportunity, between them.
	lettra::detail::LineBreaks breaks(text, 6, true);
	EXPECT_TRUE(breaks.before(3));
	EXPECT_FALSE(breaks.before(6));
	EXPECT_FALSE(breaks.before(-1));
	EXPECT_FALSE(breaks.before(1000));
}
