/*
 * Measures what Lua scripts pay to read, write and call methods on a bound C++ object. Each
 * benchmark hands runLoop a Lua snippet and the number of bound calls in it. runLoop opens a new
 * Lua state through Scripts, compiles the snippet into a loop once and runs that chunk in every
 * iteration. The Box getters and setters do next to nothing, so the time is mostly that of the Lua
 * loop and the binding.
 */
#include <benchmark/benchmark.h>

#include "api/IObservableApi.h"
#include "bindra/bindra.h"
#include "vantor/IObservableAnimator.h"
#include "vantor/IObservableGeneric.h"

// Scripts reading and driving an observable through "vantor.IObservable": each run is one Lua loop of
// 100,000 bound calls, and items_per_second is the bound calls per second.
namespace
{
	const int callsPerRun = 100000;

	// A model object of plain fields, as the games' objects are.
	class Box : public vantor::IObservableGeneric
	{
	public:
		float x = 1.0f, y = 2.0f, width = 32.0f, height = 16.0f, scaleX = 1.0f, scaleY = 1.0f, pivotX = 0.0f, pivotY = 0.0f, angle = 0.0f;
		int zOrder = 0;
		unsigned char red = 255, green = 255, blue = 255, alpha = 255;
		bool visible = true, enabled = true;
		// Owned by the box: whatever is still in the list is deleted in the destructor.
		darray<vantor::IObservableAnimator*> animators;

		~Box() override
		{
			for (vantor::IObservableAnimator* animator : animators)
			{
				delete animator;
			}
		}

		dstr getName() const override { return "box"; }
		dstr getId() const override { return "box_1"; }
		// Ignores the new value; getId() keeps returning "box_1".
		void setId(const dstr&) override {}
		bool isVisible() const override { return visible; }
		void setVisible(bool value) override { visible = value; }
		bool isEnabled() const override { return enabled; }
		void setEnabled(bool value) override { enabled = value; }
		float getX() const override { return x; }
		void setX(float value) override { x = value; }
		float getY() const override { return y; }
		void setY(float value) override { y = value; }
		float getWidth() const override { return width; }
		void setWidth(float value) override { width = value; }
		float getHeight() const override { return height; }
		void setHeight(float value) override { height = value; }
		float getScaleX() const override { return scaleX; }
		void setScaleX(float value) override { scaleX = value; }
		float getScaleY() const override { return scaleY; }
		void setScaleY(float value) override { scaleY = value; }
		float getPivotX() const override { return pivotX; }
		void setPivotX(float value) override { pivotX = value; }
		float getPivotY() const override { return pivotY; }
		void setPivotY(float value) override { pivotY = value; }
		int getZOrder() const override { return zOrder; }
		void setZOrder(int value) override { zOrder = value; }
		float getAngle() const override { return angle; }
		void setAngle(float value) override { angle = value; }
		unsigned char getRed() const override { return red; }
		void setRed(unsigned char value) override { red = value; }
		unsigned char getGreen() const override { return green; }
		void setGreen(unsigned char value) override { green = value; }
		unsigned char getBlue() const override { return blue; }
		void setBlue(unsigned char value) override { blue = value; }
		unsigned char getAlpha() const override { return alpha; }
		void setAlpha(unsigned char value) override { alpha = value; }
		darray<vantor::IObservableAnimator*>& getAnimators() override { return animators; }
		// Copies the list but not the animators: the pointers are the same ones the box owns and
		// deletes.
		darray<vantor::IObservableAnimator*> getAnimatorsCopy() const override { return animators; }
		dstr getImageName() const override { return ""; }
	};

	// The main state as bindra::init opens it, with the two observable classes and a box as "box".
	struct Scripts
	{
		// As a member, the box is destroyed after the body of ~Scripts has run, so it still exists
		// while bindra::destroy() takes the Lua state down.
		Box box;

		// bindra::init() must come first, as the steps after it work on the Lua state; both
		// classes are registered before the box is pushed.
		Scripts()
		{
			bindra::init("", "");
			vantor::api::registerIObservableClass();
			vantor::api::registerIObservableAnimatorClass();
			bindra::pushObject(bindra::L, &box);
			lua_setglobal(bindra::L, "box");
		}
		~Scripts() { bindra::destroy(); }
	};

	// The chunk's loop body runs callsPerRun / callsPerStep times, so each run makes callsPerRun calls.
	void runLoop(benchmark::State& state, const char* body, int callsPerStep)
	{
		Scripts scripts;
		// The local copy of box spares each step a lookup of the global. For a body of two calls
		// the chunk begins "local box = box for i = 1, 50000 do".
		const dstr code = dorvik::format("local box = box for i = 1, %d do %s end", callsPerRun / callsPerStep, body);
		if (luaL_loadstring(bindra::L, code.c_str()) != 0)
		{
			state.SkipWithError(lua_tostring(bindra::L, -1));
			return;
		}
		// luaL_ref pops the compiled chunk and keeps it in the registry, so compiling stays
		// outside the timed loop.
		const int chunk = luaL_ref(bindra::L, LUA_REGISTRYINDEX);
		for (auto _ : state)
		{
			// A call consumes the function on the stack, so the chunk is pushed again each time.
			// With no arguments and no results, the stack is level after every iteration.
			lua_rawgeti(bindra::L, LUA_REGISTRYINDEX, chunk);
			// A protected call returns a script error as a status and leaves its message on the
			// stack, where the skip reads it.
			if (lua_pcall(bindra::L, 0, 0, 0) != 0)
			{
				state.SkipWithError(lua_tostring(bindra::L, -1));
				return;
			}
		}
		state.SetItemsProcessed(state.iterations() * callsPerRun);
	}

	void BM_ObservableLuaReadNumber(benchmark::State& state)
	{
		runLoop(state, "local v = box.x", 1);
	}

	void BM_ObservableLuaReadVector(benchmark::State& state)
	{
		// Box has no field called position, only x and y, so this shows the cost of a composed
		// value next to the plain number above.
		runLoop(state, "local v = box.position", 1);
	}

	void BM_ObservableLuaWriteNumber(benchmark::State& state)
	{
		// The loop counter is written, so the value changes at every step.
		runLoop(state, "box.x = i", 1);
	}

	void BM_ObservableLuaWriteChannel(benchmark::State& state)
	{
		runLoop(state, "box.red = i", 1);
	}

	void BM_ObservableLuaIsAnimated(benchmark::State& state)
	{
		// Every run starts with a new box, so its animator list is empty here.
		runLoop(state, "local v = box:isAnimated()", 1);
	}

	// Two calls a step: make an animator, then delete it.
	void BM_ObservableLuaAnimateAndStop(benchmark::State& state)
	{
		// Stopping within the same step keeps the animator list from growing over the 50000 steps.
		runLoop(state, "box:animateX(0, 10, 2) box:animateStopX()", 2);
	}
} // namespace

BENCHMARK(BM_ObservableLuaReadNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservableLuaReadVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservableLuaWriteNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservableLuaWriteChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservableLuaIsAnimated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservableLuaAnimateAndStop)->Unit(benchmark::kMillisecond);
