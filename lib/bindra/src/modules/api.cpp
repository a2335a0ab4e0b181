/*
 * Gives scripts a set of free functions, each a Function subclass whose constructor states the
 * name, one letter per argument and, where arguments are optional, the smallest count. execute
 * reads the arguments from the Lua stack and pushes a single result. The integer functions first
 * cut their arguments to 32 bits through intArgument and use wrapped to keep overflow defined,
 * while the variants ending in "f" stay in double. registerClasses collects them in one table.
 */
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "bindra/Function.h"
#include "bindra/Modules.h"
#include "bindra/Utility.h"
#include "dorvik/Random.h"

// The global table "bindra": script inclusion, clocks, random numbers and small arithmetic.
namespace bindra::api
{
	namespace
	{
		// 2^-30, which a double holds exactly, so multiplying by it equals dividing by 1 << 30. A
		// rand30() value of 536870912 becomes 0.5.
		constexpr double inverse30 = 1.0 / 1073741824.0;

		// Integer arguments: the Lua number truncated toward zero to 32 bits.
		int intArgument(lua_State* state, int index)
		{
			return toInt(lua_tonumber(state, index));
		}

		// Reads the 32 bits as a signed number: 3000000000 becomes -1294967296. Doing arithmetic
		// unsigned and converting at the end avoids signed overflow, which is undefined in C++.
		int32_t wrapped(uint32_t value)
		{
			return static_cast<int32_t>(value);
		}

		// Rounds up to a power of two: n - 1 has its highest set bit copied into the lower
		// positions, and adding 1 carries into the next power. 100 goes 99, 127, 128; 64 goes 63,
		// 63, 64, which is why 1 is subtracted first. 0 becomes -1 and returns to 0. Positive
		// results hold up to 1073741824.
		int potCeil(int n)
		{
			// Shifts of the signed value are arithmetic; only the +-1 steps may wrap, so they run unsigned.
			int32_t v = wrapped(static_cast<uint32_t>(n) - 1u);
			// Each step doubles the run of ones below the top bit, so shifts of 1, 2, 4, 8 and 16
			// cover the 32 bits.
			v |= v >> 1;
			v |= v >> 2;
			v |= v >> 4;
			v |= v >> 8;
			v |= v >> 16;
			return wrapped(static_cast<uint32_t>(v) + 1u);
		}
	} // namespace

	class api__include : public Function
	{
	public:
		api__include() : Function("api__include", "", "ss", 1) {}

	protected:
		void execute() override
		{
			// Kept in a local because executeFile can lead back into this same object, whose state
			// member then belongs to the inner call.
			lua_State* callState = this->state;
			dstr path = this->getString(1);
			dstr environment = (this->argumentCount == 2 ? this->getString(2) : dstr());
			bool ran = executeFile(path, environment);
			// The script may have called include again and overwritten this call's fields.
			this->state = callState;
			lua_pushboolean(callState, ran ? 1 : 0);
			// Set rather than incremented: an inner include has left its own count here, and
			// adding to that would announce two results for one value.
			this->resultCount = 1;
		}
	};

	class api__top : public Function
	{
	public:
		api__top() : Function("api__top", "") {}

	protected:
		void execute() override { this->pushNumber(lua_gettop(L)); }
	};

	class api__time : public Function
	{
	public:
		api__time() : Function("api__time", "") {}

	protected:
		void execute() override
		{
			int64_t seconds = static_cast<int64_t>(std::time(nullptr));
			// Cut to a signed 32-bit number, so the second after 2147483647 shows up in scripts as
			// -2147483648.
			this->pushNumber(wrapped(static_cast<uint32_t>(seconds)));
		}
	};

	class api__tickCount : public Function
	{
	public:
		api__tickCount() : Function("api__tickCount", "") {}

	protected:
		void execute() override
		{
			timespec now{};
			// On Linux this clock counts from boot, includes time spent suspended and ignores
			// changes of the wall clock. It suits measuring intervals, not telling the date.
			clock_gettime(CLOCK_BOOTTIME, &now);
			uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
			// The count turns negative after 2^31 milliseconds, about 24.8 days of uptime. Scripts
			// that subtract two ticks must allow for that jump.
			this->pushNumber(wrapped(static_cast<uint32_t>(milliseconds)));
		}
	};

	class api__rand : public Function
	{
	public:
		api__rand() : Function("api__rand", "", "nn", 1) {}

	protected:
		void execute() override
		{
			int result = 0;
			if (this->argumentCount == 1)
			{
				int max = intArgument(this->state, 1);
				if (max > 0)
				{
					// Scales before dividing, in 64 bits, since the product can need up to 61.
					// With max = 6 and rand30() = 536870912 the result is 3; max itself is not
					// reached while rand30() stays below 2^30. A max of 0 or less leaves the
					// result at 0.
					result = static_cast<int>(static_cast<int64_t>(max) * dorvik::rand30() / (INT64_C(1) << 30));
				}
			}
			else
			{
				int min = intArgument(this->state, 1);
				int max = intArgument(this->state, 2);
				result = min;
				if (max > min)
				{
					// The difference of extreme bounds wraps in 32 bits.
					int32_t difference = wrapped(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
					int64_t offset = static_cast<int64_t>(difference) * dorvik::rand30() / (INT64_C(1) << 30);
					// For bounds 10 and 20 and a rand30() of 536870912 the offset is 5 and the
					// result 15. Equal or reversed bounds skip this and give min.
					result = wrapped(static_cast<uint32_t>(min) + static_cast<uint32_t>(offset));
				}
			}
			this->pushNumber(result);
		}
	};

	class api__randf : public Function
	{
	public:
		api__randf() : Function("api__randf", "", "nn", 0) {}

	protected:
		void execute() override
		{
			double result = 0.0;
			if (this->argumentCount == 0)
			{
				result = dorvik::rand30() * inverse30;
			}
			else if (this->argumentCount == 1)
			{
				double max = lua_tonumber(this->state, 1);
				if (max > 0.0)
				{
					result = dorvik::rand30() * max * inverse30;
				}
			}
			else
			{
				double min = lua_tonumber(this->state, 1);
				double max = lua_tonumber(this->state, 2);
				// Bounds 2 and 4 with a rand30() of 536870912 give 3. Equal or reversed bounds
				// give min, as in "rand", but nothing is truncated here.
				result = (min >= max ? min : min + dorvik::rand30() * (max - min) * inverse30);
			}
			this->pushNumber(result);
		}
	};

	class api__mod : public Function
	{
	public:
		api__mod() : Function("api__mod", "", "nn") {}

	protected:
		// The truncating remainder; the two divisions the hardware traps on become script errors.
		int _remainder(int a, int b)
		{
			// Both tests must precede the % below, since an integer division trap would end the
			// process instead of raising an error the script can catch.
			if (b == 0)
			{
				error(this->state, "Division by zero in '" + this->name + "'!");
			}
			if (a == INT_MIN && b == -1)
			{
				error(this->state, "Integer overflow in '" + this->name + "'!");
			}
			return a % b;
		}

		void execute() override
		{
			int a = intArgument(this->state, 1);
			int b = intArgument(this->state, 2);
			int result = 0;
			// For a positive b, negative numbers are folded into 0 to b - 1, where plain % would
			// keep the minus sign. mod(-7, 3) negates to 7, takes the rest 1, and 3 - 1 gives 2.
			if (a >= 0)
			{
				result = this->_remainder(a, b);
			}
			else
			{
				// 32-bit wrapping negation and subtraction, as the remainder formula has always computed them.
				int negated = wrapped(0u - static_cast<uint32_t>(a));
				int rest = this->_remainder(negated, b);
				// The second remainder is for multiples of b: mod(-6, 3) has rest 0, so the
				// subtraction gives 3, which must become 0.
				result = this->_remainder(wrapped(static_cast<uint32_t>(b) - static_cast<uint32_t>(rest)), b);
			}
			this->pushNumber(result);
		}
	};

	class api__modf : public Function
	{
	public:
		api__modf() : Function("api__modf", "", "nn") {}

	protected:
		void execute() override
		{
			double a = lua_tonumber(this->state, 1);
			double b = lua_tonumber(this->state, 2);
			// The folding of "mod" in floating point: modf(-0.5, 2) takes 2 - 0.5 = 1.5. A b of 0
			// raises no error here; fmod gives NaN.
			double e = (a >= 0.0 ? a : b - std::fmod(-a, b));
			this->pushNumber(std::fmod(e, b));
		}
	};

	class api__hypot : public Function
	{
	public:
		api__hypot() : Function("api__hypot", "", "nn") {}

	protected:
		void execute() override
		{
			// The arguments lose their fractions before the squares are taken: hypot(3.9, 4.9)
			// computes with 3 and 4 and gives 5. "hypotf" keeps the fractions.
			float x = static_cast<float>(intArgument(this->state, 1));
			float y = static_cast<float>(intArgument(this->state, 2));
			float sum = x * x + y * y;
			this->pushNumber(std::sqrt(sum));
		}
	};

	class api__hypotf : public Function
	{
	public:
		api__hypotf() : Function("api__hypotf", "", "nn") {}

	protected:
		void execute() override
		{
			double x = lua_tonumber(this->state, 1);
			double y = lua_tonumber(this->state, 2);
			this->pushNumber(std::sqrt(x * x + y * y));
		}
	};

	class api__hypotSquared : public Function
	{
	public:
		api__hypotSquared() : Function("api__hypotSquared", "", "nn") {}

	protected:
		void execute() override
		{
			uint32_t x = static_cast<uint32_t>(intArgument(this->state, 1));
			uint32_t y = static_cast<uint32_t>(intArgument(this->state, 2));
			// Squares and sum wrap modulo 2^32, so hypotSquared(65536, 0) gives 0. Negative
			// arguments still square correctly in unsigned arithmetic: -3 gives 9.
			this->pushNumber(wrapped(x * x + y * y));
		}
	};

	class api__hypotfSquared : public Function
	{
	public:
		api__hypotfSquared() : Function("api__hypotfSquared", "", "nn") {}

	protected:
		void execute() override
		{
			double x = lua_tonumber(this->state, 1);
			double y = lua_tonumber(this->state, 2);
			this->pushNumber(x * x + y * y);
		}
	};

	class api__eqf : public Function
	{
	public:
		api__eqf() : Function("api__eqf", "", "nnn", 2) {}

	protected:
		void execute() override
		{
			double a = lua_tonumber(this->state, 1);
			double b = lua_tonumber(this->state, 2);
			double tolerance = (this->argumentCount == 3 ? lua_tonumber(this->state, 3) : 0.0001);
			// The comparison is strict, so the tolerance has to be above 0 for two identical
			// numbers to count as equal.
			this->pushBool(std::fabs(a - b) < tolerance);
		}
	};

	class api__cmpf : public Function
	{
	public:
		api__cmpf() : Function("api__cmpf", "", "nnn", 2) {}

	protected:
		void execute() override
		{
			double a = lua_tonumber(this->state, 1);
			double b = lua_tonumber(this->state, 2);
			double tolerance = (this->argumentCount == 3 ? lua_tonumber(this->state, 3) : 0.0001);
			// The tolerance is tested before the order, so 1.00001 against 1 gives 0 with the
			// default tolerance, not 1.
			int result = (std::fabs(a - b) < tolerance ? 0 : (a > b ? 1 : -1));
			this->pushNumber(result);
		}
	};

	class api__potCeil : public Function
	{
	public:
		api__potCeil() : Function("api__potCeil", "", "n") {}

	protected:
		void execute() override { this->pushNumber(potCeil(intArgument(this->state, 1))); }
	};

	class api__potFloor : public Function
	{
	public:
		api__potFloor() : Function("api__potFloor", "", "n") {}

	protected:
		void execute() override
		{
			int n = intArgument(this->state, 1);
			int ceiling = potCeil(n);
			// When n lies below its ceiling, the power before it is half of that: 100 gives 128
			// and then 64. A power of two is its own ceiling and is returned as it is; 0 and
			// negative n from -2147483647 up give 0.
			this->pushNumber(n < ceiling ? ceiling >> 1 : ceiling);
		}
	};

	class api__sgn : public Function
	{
	public:
		api__sgn() : Function("api__sgn", "", "n") {}

	protected:
		void execute() override
		{
			double x = lua_tonumber(this->state, 1);
			// Zero is matched exactly, without the tolerance "cmpf" applies, so 0.00001 gives 1.
			this->pushNumber(x == 0.0 ? 0 : (x > 0.0 ? 1 : -1));
		}
	};

	// Range tests: the letters say whether the low and the high bound are inclusive (I) or exclusive (E).
	template <bool lowInclusive, bool highInclusive> class Between : public Function
	{
	public:
		explicit Between(const char* name) : Function(name, "", "nnn") {}

	protected:
		void execute() override
		{
			double x = lua_tonumber(this->state, 1);
			double low = lua_tonumber(this->state, 2);
			double high = lua_tonumber(this->state, 3);
			// With low = 5, high = 10 and x = 5, the inclusive test passes and the exclusive one
			// fails. If low is above high, no x passes both tests.
			bool aboveLow = (lowInclusive ? low <= x : low < x);
			bool belowHigh = (highInclusive ? x <= high : x < high);
			// The answer is the number 1 or 0, not a boolean. Lua treats 0 as true in a condition,
			// so scripts must compare the result with 1.
			this->pushNumber(aboveLow && belowHigh ? 1 : 0);
		}
	};

	// entry takes only a type, so each bound combination gets a class whose default constructor
	// supplies its name.
	class api__betweenII : public Between<true, true>
	{
	public:
		api__betweenII() : Between("api__betweenII") {}
	};

	class api__betweenEE : public Between<false, false>
	{
	public:
		api__betweenEE() : Between("api__betweenEE") {}
	};

	class api__betweenIE : public Between<true, false>
	{
	public:
		api__betweenIE() : Between("api__betweenIE") {}
	};

	class api__betweenEI : public Between<false, true>
	{
	public:
		api__betweenEI() : Between("api__betweenEI") {}
	};

	// Functions are added to the table opened by beginTable until endTable closes it. init later
	// stores the debugger address under "bindra", so this has to have run by then.
	void registerClasses()
	{
		beginTable("bindra");
		registerFunction(&entry<api__include>, "include");
		registerFunction(&entry<api__top>, "top");
		registerFunction(&entry<api__time>, "time");
		registerFunction(&entry<api__tickCount>, "tickCount");
		registerFunction(&entry<api__rand>, "rand");
		registerFunction(&entry<api__randf>, "randf");
		registerFunction(&entry<api__mod>, "mod");
		registerFunction(&entry<api__modf>, "modf");
		registerFunction(&entry<api__hypot>, "hypot");
		registerFunction(&entry<api__hypotf>, "hypotf");
		registerFunction(&entry<api__hypotSquared>, "hypotSquared");
		registerFunction(&entry<api__hypotfSquared>, "hypotfSquared");
		registerFunction(&entry<api__eqf>, "eqf");
		registerFunction(&entry<api__cmpf>, "cmpf");
		registerFunction(&entry<api__potCeil>, "potCeil");
		registerFunction(&entry<api__potFloor>, "potFloor");
		registerFunction(&entry<api__sgn>, "sgn");
		registerFunction(&entry<api__betweenII>, "betweenII");
		registerFunction(&entry<api__betweenEE>, "betweenEE");
		registerFunction(&entry<api__betweenIE>, "betweenIE");
		registerFunction(&entry<api__betweenEI>, "betweenEI");
		endTable();
	}
} // namespace bindra::api
