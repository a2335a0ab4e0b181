/*
 * Checks how the Lua state is started by init and closed by destroy: the order of modules, the log
 * lines, the debugger address, the script folder and references held across a restart. The fixture
 * starts no state itself; it collects log lines through a callback, and each test calls init when
 * it is ready. Module openers must be registered before init, which runs them by layer, and they
 * note their turn in a shared list. The panic test stands outside the fixture because its process
 * has to exit.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "bindra/Modules.h"
#include "bindra/bindra.h"
#include "dorvik/Log.h"
#include "support/TempDir.h"

namespace bindra::test
{
	namespace
	{
		struct Line
		{
			dstr tag;
			dstr message;
		};

		// Openers of other libraries as the start-up sees them: each records its turn.
		darray<dstr> openerCalls;
		// Leaves its finding in a Lua global, which the test reads once init has returned.
		void renderOpener()
		{
			openerCalls.add("render");
			// Runs after the layer's own modules: their tables are there.
			EXPECT_EQ(lua_gettop(L), 0);
			executeString("renderSawVector = (mvec2 ~= nil)");
		}
		void textOpener()
		{
			openerCalls.add("text");
		}
		void uiOpener()
		{
			openerCalls.add("ui");
		}
		void secondRenderOpener()
		{
			openerCalls.add("render2");
		}

		class InitTest : public ::testing::Test
		{
		protected:
			// Held both while the log callback appends to lines and while messages() copies from
			// them.
			std::mutex mutex;
			darray<Line> lines;
			bool savedOutput = true;

			void SetUp() override
			{
				// The list lives outside the fixture, so entries from an earlier test would
				// otherwise remain.
				openerCalls.clear();
				this->savedOutput = dlog::outputEnabled.load();
				dlog::outputEnabled = false;
				dlog::setCallback(
				    [this](const dstr& tag, const dstr& message)
				    {
					    std::lock_guard<std::mutex> lock(this->mutex);
					    this->lines.add(Line{tag, message});
				    });
			}

			void TearDown() override
			{
				// A test that stops early may leave the state open. It is closed while the
				// callback is still set, so the closing line is captured and not printed.
				if (L != nullptr)
				{
					destroy();
				}
				// These calls also run after tests that registered no opener.
				unregisterModuleOpener(ModuleLayer::Ui, &uiOpener);
				unregisterModuleOpener(ModuleLayer::Text, &textOpener);
				unregisterModuleOpener(ModuleLayer::Render, &renderOpener);
				unregisterModuleOpener(ModuleLayer::Render, &secondRenderOpener);
				// The callback holds a pointer to this fixture, so it must be gone before the
				// fixture is destroyed.
				dlog::setCallback(nullptr);
				dlog::outputEnabled = this->savedOutput;
			}

			darray<dstr> messages(const dstr& tag = "bindra")
			{
				std::lock_guard<std::mutex> lock(this->mutex);
				darray<dstr> result;
				for (const Line& line : this->lines)
				{
					if (line.tag == tag)
					{
						result.add(line.message);
					}
				}
				return result;
			}

			// tostring of a global expression on the main state.
			dstr global(const dstr& expression)
			{
				// The expression's text goes through a global, and the old stack height is
				// restored afterwards. Because of tostring, even a nil arrives as the text "nil".
				// The text is taken before the stack is reset, since Lua guarantees the pointer
				// only while the value is on the stack.
				int top = lua_gettop(L);
				executeString("initTestResult = tostring(" + expression + ")");
				lua_getglobal(L, "initTestResult");
				dstr result = lua_tostring(L, -1);
				lua_settop(L, top);
				return result;
			}
		};

		TEST_F(InitTest, StartsTheStateWithEveryModuleInOrder)
		{
			EXPECT_EQ(version, dversion(1, 0, 0, 0));
			// Registered out of order: the layers decide.
			registerModuleOpener(ModuleLayer::Ui, &uiOpener);
			registerModuleOpener(ModuleLayer::Render, &renderOpener);
			registerModuleOpener(ModuleLayer::Text, &textOpener);
			registerModuleOpener(ModuleLayer::Render, &secondRenderOpener);
			// The same opener registered a second time in its layer runs only once: the expected
			// list holds "render" a single time.
			registerModuleOpener(ModuleLayer::Render, &renderOpener);

			init("", "");
			ASSERT_NE(L, nullptr);
			// Layers run in the order Render, Text, Ui; within a layer the order of registration
			// holds, so render comes before render2.
			EXPECT_EQ(openerCalls, darray<dstr>({"render", "render2", "text", "ui"}));
			// The whole list is compared, so an extra line or a changed order fails. With an empty
			// address there is no debugger line.
			EXPECT_EQ(this->messages(), darray<dstr>({
			                                "Initializing Bindra: 1.0.0",
			                                "Initializing Lua package: ",
			                                "Initializing Lua package: table",
			                                "Initializing Lua package: math",
			                                "Initializing Lua package: string",
			                                "Initializing Lua package: debug",
			                                "Initializing Lua package: io",
			                                "Initializing Lua package: os",
			                                "Initializing Lua package: package",
			                                "Initializing Lua Socket.",
			                            }));
			EXPECT_EQ(lua_gettop(L), 0);

			const char* tables[] = {"_G",     "table",      "math",       "string",   "debug", "io",    "os",     "package",
			                        "bindra", "bindra.dir", "bindra.log", "dversion", "mrect", "mvec2", "socket", "coroutine"};
			for (const char* name : tables)
			{
				EXPECT_EQ(this->global("type(" + dstr(name) + ")"), "table") << name;
			}
			EXPECT_EQ(this->global("renderSawVector"), "true");
			EXPECT_EQ(this->global("type(string.split)"), "function");
			EXPECT_EQ(this->global("type(table.inspect)"), "function");
			EXPECT_EQ(this->global("type(bindra.dir.extensionOf)"), "function");
			EXPECT_EQ(this->global("type(socket.gettime)"), "function");
			EXPECT_EQ(this->global("type(socket.tcp)"), "function");
			EXPECT_EQ(this->global("type(socket.udp)"), "function");
			EXPECT_EQ(this->global("type(socket.select)"), "function");
			EXPECT_EQ(this->global("socket._VERSION:sub(1, 9)"), "LuaSocket");
			EXPECT_EQ(this->global("bindra.debug_ip"), "nil");
			EXPECT_EQ(this->global("mvec2(3, 4):length()"), "5");

			destroy();
			EXPECT_EQ(L, nullptr);
			darray<dstr> all = this->messages();
			// Index -1 is the last entry: nothing is logged under this tag after the closing line.
			EXPECT_EQ(all[-1], "Destroying Bindra.");
		}

		TEST_F(InitTest, TheDebuggerAddressReachesScriptsVerbatim)
		{
			// The address must reach Lua as a value. Pasted into source text, the second one would
			// end its literal and run os.exit(3), and the third would break on its newline.
			const char* addresses[] = {"192.168.0.7", "it's'); os.exit(3) --", "line\nbreak \\ \"quoted\""};
			for (const char* address : addresses)
			{
				// Clearing the lines makes the count of 1 below apply to this round alone.
				this->lines.clear();
				init("", address);
				EXPECT_EQ(this->global("bindra.debug_ip"), address);
				EXPECT_EQ(this->messages().count("Binding debugger to: " + dstr(address)), 1);
				EXPECT_EQ(this->messages().indexOf("Binding debugger to: " + dstr(address)),
				          this->messages().indexOf("Initializing Lua Socket.") + 1);
				destroy();
			}
		}

		TEST_F(InitTest, RunsTheScriptFolderAfterTheDebuggerAddress)
		{
			support::TempDir folder{support::TempDir::belowWorkingFolder};
			folder.write(folder.path("b.lua"), "order = order .. 'b'");
			folder.write(folder.path("a.lua"), "order = (bindra.debug_ip or 'none') .. ':a'");
			// If b.lua ran first, order would still be nil and the append would fail. If the
			// address came after the scripts, the result would start with none instead of host:1.
			init(folder.path(), "host:1");
			EXPECT_EQ(this->global("order"), "host:1:ab");
		}

		// A level restart or a data reload closes the state while scripts still hold references; the next
		// state numbers its references from the start again and must not see the old ones.
		TEST_F(InitTest, ReferencesHeldWhenTheStateClosesAreForgottenByTheNextState)
		{
			init("", "");
			lua_pushstring(L, "old tutorial");
			int held = registerReference("tutorial");
			ASSERT_NE(held, LUA_REFNIL);
			// The reference is deliberately not released before the state closes.
			destroy();

			init("", "");
			lua_pushstring(L, "new customer");
			int fresh = registerReference("customer");
			// Equal numbers are what make the test meaningful: an entry left over from the first
			// state would collide with this one.
			EXPECT_EQ(fresh, held);
			for (const dstr& message : this->messages())
			{
				EXPECT_FALSE(message.contains("already registered")) << message.c_str();
			}
			pushReference(fresh);
			EXPECT_STREQ(lua_tostring(L, -1), "new customer");
			lua_pop(L, 1);
			unregisterReference(fresh);
			EXPECT_EQ(this->messages().count("ERROR: Failed unregistering lua reference " + dstr(fresh) + ", not found in refMap!"), 0);
			destroy();
		}

		TEST_F(InitTest, DestroyWithoutAStateOnlyLogs)
		{
			// Relies on earlier tests having closed their state.
			ASSERT_EQ(L, nullptr);
			destroy();
			EXPECT_EQ(L, nullptr);
			EXPECT_EQ(this->messages(), darray<dstr>({"Destroying Bindra."}));
		}

		TEST(InitDeathTest, AnUnprotectedErrorWritesBothPanicLinesAndExits)
		{
			// In this style the child process starts the test program anew and runs only this test
			// up to the statement.
			GTEST_FLAG_SET(death_test_style, "threadsafe");
			// lua_error is called outside any protected call, so Lua goes to its panic handler.
			// Output is switched on in the child so that the log line can be matched as well; the
			// pattern allows other lines between the two messages.
			EXPECT_EXIT(
			    {
				    dlog::outputEnabled = true;
				    init("", "");
				    lua_pushstring(L, "boom");
				    lua_error(L);
			    },
			    ::testing::ExitedWithCode(1),
			    "PANIC: unprotected error in call to Lua API \\(boom\\)[^\n]*\n(.*\n)*.*Unprotected error in call to Lua API \\(boom\\)");
		}
	} // namespace
} // namespace bindra::test
