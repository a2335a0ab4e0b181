/*
 * Gives Lua scripts a colour type with arithmetic, channel access and conversion to text. The
 * constructor and the set method share one argument reader, and results go back to Lua as new
 * colour values. Numbers outside 0 to 255 are treated in two ways: constructor and set arguments
 * wrap around, except the constructor's alpha, while channel assignment and division clamp.
 * Registration builds the class first and then runs small scripts that create the named colours
 * through the finished constructor.
 */
#include <cmath>

#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "bindra_vessa/api.h"
#include "vessa/Color.h"

// The value class "vessa.Color": each script colour holds its own four bytes inside Lua.
namespace vessa::api
{
	namespace
	{
		using bindra::Function;
		using bindra::WrapMethod;
		using M = bindra::Call<WrapMethod<Color>>;
		using F = bindra::Call<Function>;

		const char* const className = colorClass;
		const char* const noLibrary = "";

		// The low eight bits of the truncated number (300 gives 44, -1 gives 255).
		unsigned char wrapped(double value)
		{
			return (unsigned char)(bindra::toInt(value) & 0xFF);
		}

		// Truncated toward zero, then clamped; far outside the range it is still 0 or 255, never the
		// integer conversion's undefined result.
		unsigned char clamped(double value)
		{
			// Written as a negation so that NaN, for which every comparison is false, also gives
			// 0.
			if (!(value > 0.0))
			{
				return 0;
			}
			// Must come before the cast, because converting a double that does not fit an unsigned
			// char is undefined. A value of 254.9 passes and becomes 254.
			if (value >= 255.0)
			{
				return 255;
			}
			return (unsigned char)value;
		}

		void pushColor(bindra::Call<WrapMethod<Color>>& c, const Color& color)
		{
			c.pushWrap(&color, sizeof(Color), className);
		}

		// Text, or a number taken as its text; anything else is refused before it could be read as a colour.
		dstr colorText(auto& c, int index)
		{
			if (!c.isStringAt(index))
			{
				c.typeError(index, "sn");
			}
			return c.string(index);
		}

		// The library's parser throws on bad text and leaves the colour as it was.
		void setFromText(Color& color, const dstr& text)
		{
			color.set(text);
		}

		// One, two, three or four values after the receiver (set) or the class table (constructor).
		template <class CallT> Color colorFromArguments(CallT& c, const Color& start, bool constructor)
		{
			// Works on a local copy, so when an argument is refused halfway, set has not yet
			// touched the receiver. The start value matters for text, which the parser applies on
			// top of it; the other forms replace the colour whole.
			Color color = start;
			// The rows admit one to four values, so the default branch is the four-value form.
			switch (c.count())
			{
			case 1:
				if (c.type(1) == LUA_TTABLE)
				{
					// The constructor may copy a colour, but set refuses one as its single
					// argument. With an alpha after it, set does accept a colour.
					if (!constructor)
					{
						c.typeError(1, "sn");
					}
					color = *c.template wrap<Color>(1, className);
				}
				else
				{
					setFromText(color, colorText(c, 1));
				}
				break;
			case 2:
			{
				const Color& other = *c.template wrap<Color>(1, className);
				// Takes red, green and blue from the other colour and replaces its alpha, which
				// wraps: 256 gives 0.
				color = Color(other.r, other.g, other.b, wrapped(c.number(2)));
				break;
			}
			case 3:
				color = Color(wrapped(c.number(1)), wrapped(c.number(2)), wrapped(c.number(3)), 255);
				break;
			default:
				// Alpha differs between the callers: 300 becomes 255 in the constructor but 44 in
				// set. The other three channels wrap in both.
				color = Color(wrapped(c.number(1)), wrapped(c.number(2)), wrapped(c.number(3)),
				              constructor ? clamped(c.number(4)) : wrapped(c.number(4)));
				break;
			}
			return color;
		}

		// Returns a pointer into the colour itself, so one lookup serves both reading and writing.
		// Null means the key is no channel.
		unsigned char* channel(Color& color, const dstr& key)
		{
			if (key == "r")
			{
				return &color.r;
			}
			if (key == "g")
			{
				return &color.g;
			}
			if (key == "b")
			{
				return &color.b;
			}
			if (key == "a")
			{
				return &color.a;
			}
			return nullptr;
		}

		Color divided(const Color& color, float factor)
		{
			// Division by zero gives a fully transparent black instead of infinite channels.
			if (factor == 0.0f)
			{
				return Color(0, 0, 0, 0);
			}
			const float inverse = 1.0f / factor;
			// Alpha is divided like the rest. With a factor of 0.5 the inverse is 2, so 100
			// becomes 200 and 200 is clamped to 255. A negative factor gives 0 throughout.
			return Color(clamped(color.r * inverse), clamped(color.g * inverse), clamped(color.b * inverse), clamped(color.a * inverse));
		}

		unsigned char dividedChannel(unsigned char value, unsigned char divisor)
		{
			// Treats both channels as fractions of 255: 64 divided by 128 is 127.5, stored as 127.
			// A quotient above one, such as 200 by 100, clamps to 255.
			return divisor == 0 ? 0 : clamped(value * 255.0f / divisor);
		}

		constexpr bindra::Row<Function> constructorRows[] = {
		    {"Color__alloc", "t?nnn", "2345",
		     [](F& c)
		     {
			     // Removes the class table that Lua passes first when a class is called. The
			     // values then start at index 1, as they do for set.
			     c.dropFirst();
			     Color color = colorFromArguments(c, Color(), true);
			     c.pushWrap(&color, sizeof(Color), className);
		     }},
		};

		// Assigning a channel clamps, so c.r = 300 stores 255, whereas c:set(300, 0, 0) stores 44.
		constexpr bindra::Row<WrapMethod<Color>> metaRows[] = {
		    {"__index", "s", nullptr,
		     [](M& c)
		     {
			     const dstr key = c.string(1);
			     unsigned char* value = channel(*c.receiver(), key);
			     if (value == nullptr)
			     {
				     // This call must not return, since the next line dereferences value.
				     c.propertyNotFound(key);
			     }
			     c.pushNumber(*value);
		     },
		     bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](M& c)
		     {
			     const dstr key = c.string(1);
			     unsigned char* value = channel(*c.receiver(), key);
			     if (value == nullptr || !c.isNumberAt(2))
			     {
				     c.propertyNotFound(key);
			     }
			     *value = clamped(std::trunc(c.number(2)));
		     },
		     bindra::RowLookup},
		    {"__add", "l", nullptr, [](M& c) { pushColor(c, *c.receiver() + *c.wrap<Color>(1, className)); }},
		    {"__sub", "l", nullptr, [](M& c) { pushColor(c, *c.receiver() - *c.wrap<Color>(1, className)); }},
		    {"__mul", "?", nullptr,
		     [](M& c)
		     {
			     // The row accepts an operand of any type, so the number test comes first and wrap
			     // then checks that the rest are colours.
			     if (c.isNumberAt(1))
			     {
				     pushColor(c, *c.receiver() * (float)c.number(1));
			     }
			     else
			     {
				     pushColor(c, *c.receiver() * *c.wrap<Color>(1, className));
			     }
		     }},
		    {"__div", "?", nullptr,
		     [](M& c)
		     {
			     if (c.isNumberAt(1))
			     {
				     pushColor(c, divided(*c.receiver(), (float)c.number(1)));
			     }
			     else
			     {
				     const Color& self = *c.receiver();
				     const Color& other = *c.wrap<Color>(1, className);
				     pushColor(c, Color(dividedChannel(self.r, other.r), dividedChannel(self.g, other.g), dividedChannel(self.b, other.b),
				                        dividedChannel(self.a, other.a)));
			     }
		     }},
		    {"__eq", "l", nullptr, [](M& c) { c.pushBool(*c.receiver() == *c.wrap<Color>(1, className)); }},
		    {"__tostring", "", nullptr, [](M& c) { c.pushString("<vessa.Color '" + c.receiver()->hex() + "'>"); }},
		    {"__gc", "", nullptr, [](M&) {}},
		};

		// set assigns to the receiver after the arguments have been read in full. hex looks at the
		// count before the flag because its argument is optional.
		constexpr bindra::Row<WrapMethod<Color>> methodRows[] = {
		    {"set", "?nnn", "1234", [](M& c) { *c.receiver() = colorFromArguments(c, *c.receiver(), false); }},
		    {"r_f", "", nullptr, [](M& c) { c.pushNumber(c.receiver()->r_f()); }},
		    {"g_f", "", nullptr, [](M& c) { c.pushNumber(c.receiver()->g_f()); }},
		    {"b_f", "", nullptr, [](M& c) { c.pushNumber(c.receiver()->b_f()); }},
		    {"a_f", "", nullptr, [](M& c) { c.pushNumber(c.receiver()->a_f()); }},
		    {"hex", "b", "01", [](M& c) { c.pushString(c.receiver()->hex(c.count() >= 1 && c.flag(1))); }},
		    {"lerp", "ln", nullptr, [](M& c) { pushColor(c, c.receiver()->lerp(*c.wrap<Color>(1, className), (float)c.number(2))); }},
		};

		struct NamedColor
		{
			const char* name;
			Color color;
		};

		// The names become field names in Lua source text, so each must be a valid Lua identifier.
		constexpr NamedColor namedColors[] = {
		    {"White", Color::White},
		    {"Black", Color::Black},
		    {"Grey", Color::Grey},
		    {"Red", Color::Red},
		    {"Green", Color::Green},
		    {"Blue", Color::Blue},
		    {"Yellow", Color::Yellow},
		    {"Magenta", Color::Magenta},
		    {"Cyan", Color::Cyan},
		    {"Orange", Color::Orange},
		    {"Pink", Color::Pink},
		    {"Teal", Color::Teal},
		    {"Neon", Color::Neon},
		    {"Purple", Color::Purple},
		    {"Aqua", Color::Aqua},
		    {"LightGrey", Color::LightGrey},
		    {"LightRed", Color::LightRed},
		    {"LightGreen", Color::LightGreen},
		    {"LightBlue", Color::LightBlue},
		    {"LightYellow", Color::LightYellow},
		    {"LightMagenta", Color::LightMagenta},
		    {"LightCyan", Color::LightCyan},
		    {"LightOrange", Color::LightOrange},
		    {"LightPink", Color::LightPink},
		    {"LightTeal", Color::LightTeal},
		    {"LightNeon", Color::LightNeon},
		    {"LightPurple", Color::LightPurple},
		    {"LightAqua", Color::LightAqua},
		    {"DarkGrey", Color::DarkGrey},
		    {"DarkRed", Color::DarkRed},
		    {"DarkGreen", Color::DarkGreen},
		    {"DarkBlue", Color::DarkBlue},
		    {"DarkYellow", Color::DarkYellow},
		    {"DarkMagenta", Color::DarkMagenta},
		    {"DarkCyan", Color::DarkCyan},
		    {"DarkOrange", Color::DarkOrange},
		    {"DarkPink", Color::DarkPink},
		    {"DarkTeal", Color::DarkTeal},
		    {"DarkNeon", Color::DarkNeon},
		    {"DarkPurple", Color::DarkPurple},
		    {"DarkAqua", Color::DarkAqua},
		    {"Clear", Color::Clear},
		    {"Blank", Color::Blank},
		};
	} // namespace

	void registerColorClass()
	{
		// Opens the class table that the calls up to endTable fill.
		bindra::declareClass(className, "bindra.WrapClass", "bindra.WrapClass");
		// Makes the class itself callable, using the single row of constructorRows, so that
		// vessa.Color(...) creates a colour.
		bindra::registerCallFunction(bindra::rowEntry<Function, constructorRows, &noLibrary, 0>());
		bindra::registerRows<WrapMethod<Color>, metaRows, std::size(metaRows), &className>();
		bindra::registerRows<WrapMethod<Color>, methodRows, std::size(methodRows), &className>();
		bindra::endTable();
		// Ordinary values made by the constructor: a script may replace or change them.
		for (const NamedColor& named : namedColors)
		{
			// Runs after endTable because it calls the finished constructor. For Red the script is
			// vessa.Color.Red = vessa.Color('FF0000FF'), and the eight digits carry the alpha
			// along.
			bindra::executeString(dstr("vessa.Color.") + named.name + " = vessa.Color('" + named.color.hex() + "')");
		}
	}
} // namespace vessa::api
