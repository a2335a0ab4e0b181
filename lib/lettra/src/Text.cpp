#include "lettra/Text.h"

namespace lettra
{
	// Values are numbered in creation order: keep the order.
	const Horizontal Horizontal::Left("Left");
	const Horizontal Horizontal::Center("Center");
	const Horizontal Horizontal::Right("Right");
	const Horizontal Horizontal::LeftWrapped("LeftWrapped");
	const Horizontal Horizontal::LeftWrappedUntrimmed("LeftWrappedUntrimmed");
	const Horizontal Horizontal::RightWrapped("RightWrapped");
	const Horizontal Horizontal::RightWrappedUntrimmed("RightWrappedUntrimmed");
	const Horizontal Horizontal::CenterWrapped("CenterWrapped");
	const Horizontal Horizontal::CenterWrappedUntrimmed("CenterWrappedUntrimmed");
	const Horizontal Horizontal::Justified("Justified");

	const Vertical Vertical::Top("Top");
	const Vertical Vertical::Center("Center");
	const Vertical Vertical::Bottom("Bottom");

	const TextEffect TextEffect::None("None");
	const TextEffect TextEffect::Shadow("Shadow");
	const TextEffect TextEffect::Border("Border");

	const FormatTag::Type FormatTag::Type::Escape("Escape");
	const FormatTag::Type FormatTag::Type::Font("Font");
	const FormatTag::Type FormatTag::Type::Icon("Icon");
	const FormatTag::Type FormatTag::Type::Color("Color");
	const FormatTag::Type FormatTag::Type::Scale("Scale");
	const FormatTag::Type FormatTag::Type::NoEffect("NoEffect");
	const FormatTag::Type FormatTag::Type::Shadow("Shadow");
	const FormatTag::Type FormatTag::Type::Border("Border");
	const FormatTag::Type FormatTag::Type::StrikeThrough("StrikeThrough");
	const FormatTag::Type FormatTag::Type::Underline("Underline");
	const FormatTag::Type FormatTag::Type::IgnoreFormatting("IgnoreFormatting");
	const FormatTag::Type FormatTag::Type::Close("Close");
	const FormatTag::Type FormatTag::Type::CloseConsume("CloseConsume");

	const dstr iconPlaceholder = "\xC2\xA0";
	const float diagonalFactor = 0.70710677f;

	bool Horizontal::isWrapped() const
	{
		return *this != Left && *this != Center && *this != Right;
	}
} // namespace lettra
