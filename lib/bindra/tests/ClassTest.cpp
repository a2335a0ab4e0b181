/*
 * Checks how native objects behave in Lua: how methods and properties are found through
 * superclasses, which receivers a method accepts, and what becomes of objects after their
 * deletion. Three families of test classes stand for the three kinds of object, namely those
 * derived from Class, weakly held ones and values copied into Lua. The fixture declares them anew
 * for each test, superclasses first, and its helpers store objects in Lua globals. Tests then run
 * one-line scripts, where run() gives the error text or an empty string and eval() the value of an
 * expression as text.
 */
#include <memory>
#include <thread>
#include <vector>

#include "support/LuaFixture.h"

namespace bindra::test
{
	namespace
	{
		const char* const AT = "[string \"test\"]:1: ";

		// A small native hierarchy that knows Lua: zoo.Animal <- zoo.Dog <- zoo.Puppy.
		class Animal : public Class
		{
		public:
			explicit Animal(const dstr& name) : name(name) {}
			// The name pushObject() uses when it is given no class name. Every subclass has to
			// override it along with the metatable name, or its objects would be pushed as
			// animals.
			dstr getLuaClassName() const override { return "zoo.Animal"; }
			dstr getLuaMetatableName() const override { return "zoo.Animal.__class_metatable"; }
			dstr name;
		};

		class Dog : public Animal
		{
		public:
			using Animal::Animal;
			dstr getLuaClassName() const override { return "zoo.Dog"; }
			dstr getLuaMetatableName() const override { return "zoo.Dog.__class_metatable"; }
		};

		class Puppy : public Dog
		{
		public:
			using Dog::Dog;
			dstr getLuaClassName() const override { return "zoo.Puppy"; }
			dstr getLuaMetatableName() const override { return "zoo.Puppy.__class_metatable"; }
		};

		// The letter "s" with a minimum of 0 makes the word optional, so the body must look at the
		// argument count before it reads argument 1.
		struct Animal__speak : Method<Animal>
		{
			Animal__speak() : Method<Animal>("speak", "zoo.Animal", "s", 0) {}
			void execute() override
			{
				this->pushString(this->self->name + " speaks" + (this->argumentCount > 0 ? " " + this->getString(1) : ""));
			}
		};

		// The class the receiver was pushed with.
		struct Animal__kind : Method<Animal>
		{
			Animal__kind() : Method<Animal>("kind", "zoo.Animal") {}
			void execute() override { this->pushString(this->receiverClassName); }
		};

		// Not registered by the fixture; tests add it later, to see what lookups do with a method
		// that arrives after the classes were declared.
		struct Animal__late : Method<Animal>
		{
			Animal__late() : Method<Animal>("late", "zoo.Animal") {}
			void execute() override { this->pushString("late"); }
		};

		// Names the receiver's class as well as the object, so a test can tell whether the text
		// was reached directly or handed up from a subclass.
		struct Animal____tostring : Method<Animal>
		{
			Animal____tostring() : Method<Animal>("__tostring", "zoo.Animal") {}
			void execute() override { this->pushString("animal " + this->self->name + " seen as " + this->receiverClassName); }
		};

		// Answers "name" from the object itself, as classes with properties do.
		struct Animal____index : Method<Animal>
		{
			// Left out of the fixture's setup, so that tests can compare a class with and without
			// a lookup of its own and can add one after its subclasses exist.
			Animal____index() : Method<Animal>("__index", "zoo.Animal", "s") { this->lookup = true; }
			void execute() override
			{
				dstr key = this->getString(1);
				if (key == "name")
				{
					this->pushString(this->self->name);
					return;
				}
				// Reached by keys that are neither methods nor "name"; it ends the call with an
				// error that names the class and the key.
				this->_errorPropertyNotFound(key);
			}
		};

		// One of several methods answering its own number, for lookups of many keys in turn.
		template <int N> struct Animal__numbered : Method<Animal>
		{
			// All instances carry the same name and differ only in the number they answer, so a
			// mix-up between two of them shows in the result.
			Animal__numbered() : Method<Animal>("numbered", "zoo.Animal") {}
			void execute() override { this->pushString(this->self->name + " " + dstr(N)); }
		};

		// Carries the name "bark" on purpose: registered under that key it takes the place of
		// Dog__bark, and the answer "howls" shows which of them ran.
		struct Dog__howl : Method<Dog>
		{
			Dog__howl() : Method<Dog>("bark", "zoo.Dog") {}
			void execute() override { this->pushString(this->self->name + " howls"); }
		};

		struct Dog__bark : Method<Dog>
		{
			Dog__bark() : Method<Dog>("bark", "zoo.Dog") {}
			void execute() override { this->pushString(this->self->name + " barks"); }
		};

		struct Puppy__speak : Method<Puppy>
		{
			Puppy__speak() : Method<Puppy>("speak", "zoo.Puppy", "s", 0) {}
			void execute() override
			{
				// Kept in a local, because the superclass call runs another method before the
				// stack is read again.
				lua_State* state = this->state;
				ASSERT_TRUE(this->callSuperclassMethod("speak"));
				// Copied before the pop, since Lua may free a string once it is off the stack.
				dstr text = lua_tostring(state, -1);
				lua_pop(state, 1);
				// The superclass's result has just been popped, so it must not be counted. From
				// zero, the push below makes the count 1 again.
				this->resultCount = 0;
				this->pushString(text + " softly");
			}
		};

		struct Animal__alloc : Function
		{
			Animal__alloc() : Function("zoo__Animal__alloc", "", "t??", 1) {}
			void execute() override
			{
				lua_getfield(this->state, 1, "__class_name");
				// lua_getfield() pushes on the raw state, so this result is counted by hand;
				// pushNumber() then adds the second one.
				this->resultCount = 1;
				this->pushNumber(this->argumentCount);
			}
		};

		// Objects of a library that knows nothing of Lua: shop.Box <- shop.Crate, held weakly.
		struct Box
		{
			// Tests look at this value again after a refused call, to see that nothing was written
			// into the box.
			int value = 7;
		};
		struct Crate : Box
		{
			// Lies behind the part inherited from Box, so a plain Box treated as a Crate would be
			// written to beyond its end.
			int slots[16] = {};
		};

		struct Box__get : WeakMethod<Box>
		{
			Box__get() : WeakMethod<Box>("get", "shop.Box") {}
			void execute() override { this->pushNumber(this->self->value); }
		};

		struct Crate__fill : WeakMethod<Crate>
		{
			Crate__fill() : WeakMethod<Crate>("fill", "shop.Crate") {}
			void execute() override
			{
				for (int i = 0; i < 16; ++i)
				{
					this->self->slots[i] = i + 1;
				}
			}
		};

		// Value classes owned by Lua: tpair (8 bytes), tquad (16 bytes), tpair2 deriving from tpair.
		struct Pair
		{
			float a;
			float b;
		};
		// Twice the size of Pair, which is what the size check is tested with: a method for a Quad
		// must not run on the memory of a Pair.
		struct Quad
		{
			float v[4];
		};

		// Makes only "a" readable as a property; "b" shows up solely through the sum and the
		// product. Other keys that are no methods end in the error.
		struct tpair____index : WrapMethod<Pair>
		{
			tpair____index() : WrapMethod<Pair>("__index", "tpair", "s") { this->lookup = true; }
			void execute() override
			{
				dstr key = this->getString(1);
				if (key == "a")
				{
					this->pushNumber(this->self->a);
					return;
				}
				this->_errorPropertyNotFound(key);
			}
		};

		struct tpair__sum : WrapMethod<Pair>
		{
			tpair__sum() : WrapMethod<Pair>("sum", "tpair") {}
			void execute() override { this->pushNumber(this->self->a + this->self->b); }
		};

		// Registered under "sum" in place of tpair__sum. For 3 and 4 it answers 12 where the other
		// answers 7, so the test can see which one was found.
		struct tpair__product : WrapMethod<Pair>
		{
			tpair__product() : WrapMethod<Pair>("sum", "tpair") {}
			void execute() override { this->pushNumber(this->self->a * this->self->b); }
		};

		struct tpair__add : WrapMethod<Pair>
		{
			tpair__add() : WrapMethod<Pair>("add", "tpair", "l") {}
			void execute() override
			{
				// Argument 1 is the operand, since the receiver is not counted among the
				// arguments. The operand's class is checked here; the letter "l" only asks for a
				// wrap object of some kind.
				Pair* other = this->getWrapArgument<Pair>(1, "tpair");
				Pair sum{this->self->a + other->a, this->self->b + other->b};
				// The sum is a local variable, so Lua needs its own copy of these bytes, which is
				// why the size is handed over.
				pushWrapObject(this->state, &sum, sizeof(sum), "tpair");
				++this->resultCount;
			}
		};

		struct tquad__clear : WrapMethod<Quad>
		{
			tquad__clear() : WrapMethod<Quad>("clear", "tquad") {}
			void execute() override
			{
				for (float& value : this->self->v)
				{
					value = 0.0f;
				}
			}
		};

		struct tpair2__sumTwice : WrapMethod<Pair>
		{
			// Belongs to tpair2 but works on the memory of a Pair, as the subclass adds no data of
			// its own.
			tpair2__sumTwice() : WrapMethod<Pair>("sumTwice", "tpair2") {}
			void execute() override { this->callSuperclassMethod("sum"); }
		};

		class ClassTest : public LuaTest
		{
		protected:
			// Superclasses come before their subclasses and are complete by then, because a
			// subclass takes a copy of its superclass when it is declared. Methods registered in
			// the superclass later are missing from that copy.
			void SetUp() override
			{
				LuaTest::SetUp();
				declareClass("zoo.Animal", _classBaseName(), "");
				registerFunction(&entry<Animal__speak>, "speak");
				registerFunction(&entry<Animal__kind>, "kind");
				registerMetaFunction(&entry<Animal____tostring>, "__tostring");
				registerCallFunction(&entry<Animal__alloc>);
				endTable();
				declareClass("zoo.Dog", "zoo.Animal", "");
				registerFunction(&entry<Dog__bark>, "bark");
				endTable();
				// Has no methods of its own, so whatever a puppy answers in most tests was found
				// through zoo.Dog or zoo.Animal.
				declareClass("zoo.Puppy", "zoo.Dog", "");
				endTable();

				declareWeakClass("shop.Box", "bindra.WeakClass");
				registerFunction(&entry<Box__get>, "get");
				endTable();
				declareWeakClass("shop.Crate", "shop.Box");
				registerFunction(&entry<Crate__fill>, "fill");
				endTable();

				declareClass("tpair", "bindra.WrapClass", "bindra.WrapClass");
				registerMetaFunction(&entry<tpair____index>, "__index");
				registerFunction(&entry<tpair__sum>, "sum");
				registerFunction(&entry<tpair__add>, "add");
				endTable();
				declareClass("tquad", "bindra.WrapClass", "bindra.WrapClass");
				registerFunction(&entry<tquad__clear>, "clear");
				endTable();
				declareClass("tpair2", "tpair", "bindra.WrapClass");
				registerFunction(&entry<tpair2__sumTwice>, "sumTwice");
				endTable();
			}

			void TearDown() override { LuaTest::TearDown(); }

			void setGlobalObject(const char* global, Class* object)
			{
				pushObject(L, object);
				lua_setglobal(L, global);
			}

			// `count` dogs named dog0, dog1, ... in the Lua list "dogs"; the test keeps them alive.
			std::vector<std::unique_ptr<Dog>> setGlobalDogs(int count)
			{
				std::vector<std::unique_ptr<Dog>> dogs;
				lua_createtable(L, count, 0);
				for (int i = 0; i < count; ++i)
				{
					// Held through pointers, so the dogs keep their addresses when the vector
					// grows. Lua knows them by address, and a moved object would no longer be the
					// one that was pushed.
					dogs.push_back(std::make_unique<Dog>(dorvik::format("dog%d", i)));
					pushObject(L, dogs.back().get());
					// Lua lists start at 1, so dog0 is dogs[1] in scripts; tests that count on
					// both sides have to allow for this.
					lua_rawseti(L, -2, i + 1);
				}
				lua_setglobal(L, "dogs");
				return dogs;
			}

			void setGlobalWeak(const char* global, const void* object, const char* className)
			{
				pushWeakObject(L, object, className);
				lua_setglobal(L, global);
			}

			// Takes raw bytes with their size. The script works on a copy from here on, and the
			// caller's object is neither changed nor needed any more.
			void setGlobalValue(const char* global, const void* data, size_t size, const char* className)
			{
				pushWrapObject(L, data, size, className);
				lua_setglobal(L, global);
			}

			Animal animal{"cat"};
			Dog dog{"rex"};
			Puppy puppy{"bit"};
		};
	} // namespace

	TEST_F(ClassTest, SuperclassCopiesChainUpToTheRoot)
	{
		EXPECT_EQ(eval("zoo.Animal.__superclass_table"), "nil");
		EXPECT_EQ(eval("zoo.Dog.__superclass_table.__class_name"), "zoo.Animal");
		// The superclass table is a copy, but the metatable in it is the very one of zoo.Animal,
		// so identity holds for the one and not for the other.
		EXPECT_EQ(eval("rawequal(zoo.Dog.__superclass_table.__class_metatable, zoo.Animal.__class_metatable)"), "true");
		EXPECT_EQ(eval("rawequal(zoo.Dog.__superclass_table, zoo.Animal)"), "false");
		EXPECT_EQ(eval("zoo.Puppy.__superclass_table.__superclass_table.__class_name"), "zoo.Animal");
		EXPECT_EQ(eval("type(zoo.Dog.__superclass_table.speak)"), "function");
		EXPECT_EQ(eval("type(bindra.Class)"), "table");
		EXPECT_EQ(eval("type(bindra.WeakClass)"), "table");
	}

	TEST_F(ClassTest, ObjectsCarryTheirClassAndMetatable)
	{
		setGlobalObject("d", &this->dog);
		EXPECT_EQ(eval("d.__class_name"), "zoo.Dog");
		EXPECT_EQ(eval("rawequal(getmetatable(d), zoo.Dog.__class_metatable)"), "true");
		// The comma expression pushes the global first and then yields -1, the index under which
		// it now lies. The pointer kept in Lua is that of the Class part, hence the cast before
		// the comparison.
		EXPECT_EQ(getCPointer(L, (lua_getglobal(L, "d"), -1)), static_cast<Class*>(&this->dog));
	}

	// One step up for bark, which is registered in zoo.Dog, and two steps for a puppy's speak,
	// which is registered in zoo.Animal.
	TEST_F(ClassTest, MethodsAreFoundThroughTheSuperclasses)
	{
		setGlobalObject("p", &this->puppy);
		setGlobalObject("d", &this->dog);
		EXPECT_EQ(eval("p:bark()"), "bit barks");
		EXPECT_EQ(eval("d:speak('loudly')"), "rex speaks loudly");
		EXPECT_EQ(eval("p:speak()"), "bit speaks");
	}

	TEST_F(ClassTest, LuaFunctionsInAClassTableAreNotMethods)
	{
		setGlobalObject("d", &this->dog);
		// The function goes straight into the class table. The lookup still passes it over and
		// carries on in the superclass, where the key is not found.
		ASSERT_EQ(run("zoo.Dog.scripted = function() return 'lua' end"), "");
		// Raised by the superclass's "__index", which a native function called: no script position.
		EXPECT_EQ(run("return d.scripted"), "Cannot call superclass method of 'zoo.Animal.__index', it does not exists!");
	}

	TEST_F(ClassTest, SuperclassCopiesAreSnapshots)
	{
		// Adds to zoo.Animal after zoo.Dog has taken its copy, so the copy lacks the method while
		// the table itself has it.
		beginTable("zoo.Animal");
		registerFunction(&entry<Animal__late>, "late");
		endTable();
		EXPECT_EQ(eval("zoo.Dog.__superclass_table.late"), "nil");
		setGlobalObject("d", &this->dog);
		// The superclass's own lookup, reached through the delegation, reads the superclass table itself.
		EXPECT_EQ(eval("d:late()"), "late");
	}

	TEST_F(ClassTest, UnknownKeysEndAtTheRootClass)
	{
		setGlobalObject("a", &this->animal);
		setGlobalObject("p", &this->puppy);
		const dstr expected = "Cannot call superclass method of 'zoo.Animal.__index', it does not exists!";
		// The animal's own lookup is called by the script and fails right there, so this message
		// has a position, unlike the one for the puppy.
		EXPECT_EQ(run("return a.unknown"), AT + expected);
		// Raised two delegations up, inside native calls.
		EXPECT_EQ(run("return p.unknown"), expected);
		EXPECT_EQ(run("a.unknown = 1"), dstr(AT) + "Cannot call superclass method of 'zoo.Animal.__newindex', it does not exists!");
	}

	TEST_F(ClassTest, AssigningToAMethodNameChangesNothing)
	{
		setGlobalObject("d", &this->dog);
		// Both a method of the class itself and an inherited one are covered. The assignments
		// raise no error, yet the object's table stays without the key and the method goes on
		// working.
		EXPECT_EQ(run("d.bark = 5; d.speak = 6"), "");
		EXPECT_EQ(eval("rawget(d, 'bark')"), "nil");
		EXPECT_EQ(eval("d:bark()"), "rex barks");
	}

	TEST_F(ClassTest, TostringUsesTheNearestSuperclassText)
	{
		setGlobalObject("a", &this->animal);
		setGlobalObject("d", &this->dog);
		setGlobalObject("p", &this->puppy);
		EXPECT_EQ(eval("a"), "animal cat seen as zoo.Animal");
		// The dog's class has no text of its own, so the call is handed up, and with it the
		// receiver is seen as the class that answers.
		EXPECT_EQ(eval("d"), "animal rex seen as zoo.Animal");
		EXPECT_EQ(eval("p"), "animal bit seen as zoo.Animal");
	}

	TEST_F(ClassTest, CallSuperclassMethodPassesTheArgumentsOn)
	{
		beginTable("zoo.Puppy");
		registerFunction(&entry<Puppy__speak>, "speak");
		endTable();
		setGlobalObject("p", &this->puppy);
		// The argument goes along to zoo.Animal's method, which gives "bit speaks now"; the
		// puppy's method appends " softly".
		EXPECT_EQ(eval("p:speak('now')"), "bit speaks now softly");
	}

	TEST_F(ClassTest, ReceiversThatAreNoObjectOfTheClassAreRefused)
	{
		setGlobalObject("a", &this->animal);
		const dstr expected = dstr(AT) + "Method self-object is NULL!";
		// Three ways to be wrong: a value that is no table, a table without an object in it, and a
		// real object whose class is not a zoo.Dog. Each is both raised and logged, which makes
		// the three warnings counted at the end.
		EXPECT_EQ(run("zoo.Animal.speak(5)"), expected);
		EXPECT_EQ(run("zoo.Animal.speak({})"), expected);
		EXPECT_EQ(run("zoo.Dog.bark(a)"), expected);
		EXPECT_EQ(countLogged("WARNING: Method self-object is NULL!"), 3);
	}

	TEST_F(ClassTest, CallingAClassTableRunsItsConstructor)
	{
		EXPECT_EQ(eval("select(1, zoo.Animal(1, 2))"), "zoo.Animal");
		// The class table comes first and the script's two arguments after it, so the constructor
		// counts 3.
		EXPECT_EQ(eval("select(2, zoo.Animal(1, 2))"), "3");
	}

	TEST_F(ClassTest, DeletedObjectsAreStaleInScripts)
	{
		auto doomed = std::make_unique<Dog>("ghost");
		setGlobalObject("ghost", doomed.get());
		setGlobalObject("alive", &this->dog);
		EXPECT_EQ(eval("ghost:bark()"), "ghost barks");
		// Copies the pointer and the metatable into a table made by the script while the object
		// still lives. After the deletion this copy must be refused just like the original.
		ASSERT_EQ(run("keep = { __cptr = ghost.__cptr, __class_name = 'zoo.Dog' }; setmetatable(keep, getmetatable(ghost))"), "");
		// Nothing but the destructor tells the binding that the dog is gone; the test makes no
		// call to forgetObject().
		doomed.reset();
		EXPECT_EQ(run("ghost:bark()"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(run("zoo.Dog.bark(ghost)"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(run("zoo.Dog.bark(keep)"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(eval("alive:bark()"), "rex barks");
	}

	TEST_F(ClassTest, AnObjectPushedAgainAfterBeingForgottenIsANewIdentity)
	{
		Dog* reused = &this->dog;
		setGlobalObject("before", reused);
		// Ends the identity of the object and not its life. The same address then has a stale
		// table from before and a valid one from after, so an address alone cannot decide whether
		// a receiver is accepted.
		forgetObject(static_cast<Class*>(reused));
		setGlobalObject("after", reused);
		EXPECT_EQ(run("before:bark()"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(eval("after:bark()"), "rex barks");
	}

	TEST_F(ClassTest, ClassesWithoutAnIndexOfTheirOwnKeepTheirMethodsInAPlainTable)
	{
		Box box;
		Pair pair{1.0f, 2.0f};
		setGlobalObject("d", &this->dog);
		setGlobalWeak("box", &box, "shop.Box");
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		// Each object is used before its metatable is looked at, so the plain method tables have
		// been filled by the time they are examined.
		ASSERT_EQ(eval("d:bark() .. ', ' .. d:speak() .. ', ' .. box:get()"), "rex barks, rex speaks, 7");
		struct Case
		{
			const char* expression;
			const char* expected;
		};
		for (const Case& c : {
		         Case{"type(getmetatable(d).__index)", "table"},
		         Case{"rawequal(rawget(getmetatable(d).__index, 'bark'), zoo.Dog.bark)", "true"},
		         // Found in the superclass copy, as the class's own lookup finds it.
		         Case{"rawequal(rawget(getmetatable(d).__index, 'speak'), zoo.Dog.__superclass_table.speak)", "true"},
		         Case{"type(getmetatable(box).__index)", "table"},
		         // A class with an "__index" of its own keeps it.
		         Case{"type(getmetatable(p).__index)", "function"},
		     })
		{
			EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
		}
		// Keys the plain table does not hold still reach the native lookup, which reports a number
		// as the wrong type and an unknown name as missing.
		EXPECT_EQ(run("return d[1]"), dstr(AT) + "Error calling __index(string), passed argument 1 as a number, expected string");
		EXPECT_EQ(run("return box.unknown"), dstr(AT) + "Cannot call superclass method of 'shop.Box.__index', it does not exists!");
	}

	TEST_F(ClassTest, MethodsRegisteredAfterTheFirstCallAreFound)
	{
		setGlobalObject("d", &this->dog);
		// The first call matters: it gives the lookup a chance to remember the old function, which
		// must not outlive the registration below.
		ASSERT_EQ(eval("d:bark()"), "rex barks");
		beginTable("zoo.Dog");
		registerFunction(&entry<Dog__howl>, "bark");
		endTable();
		EXPECT_EQ(eval("d:bark()"), "rex howls");
	}

	TEST_F(ClassTest, AClassWithAnIndexOfItsOwnFindsMethodsRegisteredAfterTheFirstCall)
	{
		Pair pair{3.0f, 4.0f};
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		// 3 + 4 = 7 before the exchange, and 3 * 4 = 12 after it. The property read at the end
		// shows that the class's own lookup is still in place.
		ASSERT_EQ(eval("p:sum()"), "7");
		beginTable("tpair");
		registerFunction(&entry<tpair__product>, "sum");
		endTable();
		EXPECT_EQ(eval("p:sum()"), "12");
		EXPECT_EQ(eval("p.a"), "3");
	}

	TEST_F(ClassTest, PropertiesOfASuperclassWithAnIndexOfItsOwnReachSubclassObjects)
	{
		setGlobalObject("a", &this->animal);
		setGlobalObject("p", &this->puppy);
		// Used first, so the subclasses' method tables hold something when the superclass changes.
		ASSERT_EQ(eval("p:bark()"), "bit barks");
		// Gives zoo.Animal its own lookup after zoo.Dog and zoo.Puppy were declared, so those two
		// cannot have it in their copies. zoo.Kitten is declared afterwards and can.
		beginTable("zoo.Animal");
		registerMetaFunction(&entry<Animal____index>, "__index");
		endTable();
		declareClass("zoo.Kitten", "zoo.Animal", "");
		endTable();
		Animal kitten{"tom"};
		// There is no native class for a kitten, so an Animal is pushed under an explicit class
		// name instead of the one it reports itself.
		pushObject(L, &kitten, "zoo.Kitten");
		lua_setglobal(L, "k");
		struct Case
		{
			const char* expression;
			const char* expected;
		};
		for (const Case& c : {
		         Case{"a.name", "cat"},
		         // Declared before the superclass had its own "__index": handed up with the object again.
		         Case{"p.name", "bit"},
		         Case{"p:bark()", "bit barks"},
		         // Declared after it.
		         Case{"k.name", "tom"},
		         Case{"k:speak()", "tom speaks"},
		         Case{"type(getmetatable(p).__index)", "function"},
		     })
		{
			EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
		}
		EXPECT_EQ(run("return p.unknown"), "Cannot find property: zoo.Animal.unknown");
	}

	// The own "__index" answers a method it found before for a receiver it took before without its dispatch: each
	// check of the full call still holds, whether the answer is remembered or not.
	TEST_F(ClassTest, AnIndexOfItsOwnAnswersRememberedMethodsWithEveryCheckOfItsCall)
	{
		beginTable("zoo.Animal");
		registerMetaFunction(&entry<Animal____index>, "__index");
		endTable();
		Box box;
		auto doomed = std::make_unique<Animal>("ghost");
		setGlobalObject("a", &this->animal);
		setGlobalObject("ghost", doomed.get());
		setGlobalWeak("box", &box, "shop.Box");
		// Repeats the calls so that both receivers and the method are remembered before one of the
		// receivers is deleted.
		const char* warm = "for i = 1, 3 do a:speak() ghost:speak() end";
		ASSERT_EQ(run(warm), "");
		doomed.reset();
		struct Case
		{
			const char* script;
			std::string expected;
		};
		const Case cases[] = {
		    {"return a:speak('loud')", "cat speaks loud"},
		    {"return a.name", "cat"},
		    {"return type(a.speak)", "function"},
		    {"return ghost:speak()", std::string(AT) + "Method self-object is NULL!"},
		    {"return ghost.speak", std::string(AT) + "Method self-object is NULL!"},
		    {"return getmetatable(a).__index(box, 'speak')", std::string(AT) + "Method self-object is NULL!"},
		    {"return getmetatable(a).__index(a, 'speak', 1)",
		     std::string(AT) + "Cannot call __index(string)! 2 arguments received, not in allowed arguments set: 1\nargs: speak, 1"},
		    {"return a[1]", std::string(AT) + "Error calling __index(string), passed argument 1 as a number, expected string"},
		    {"return a.unknown", std::string(AT) + "Cannot find property: zoo.Animal.unknown"},
		};
		// The second round meets whatever the first one left behind, so an answer that depends on
		// being remembered would differ between them.
		for (int round = 0; round < 2; ++round)
		{
			for (const Case& c : cases)
			{
				dstr result = run(c.script);
				// An empty result means that the script raised no error. The same script without
				// its "return " is then evaluated for its value, so one table of cases covers both
				// errors and values.
				if (result == "")
				{
					result = eval(dstr(c.script).replace("return ", ""));
				}
				EXPECT_EQ(result, c.expected) << c.script << " in round " << round;
			}
		}
		// A method registered meanwhile is what the lookup finds from then on.
		beginTable("zoo.Animal");
		registerFunction(&entry<Animal__late>, "speak");
		endTable();
		// The function now stored under "speak" answers "late", so the lookup must have dropped
		// the one it used in the rounds before.
		EXPECT_EQ(eval("a:speak()"), "late");
	}

	// More methods than the own "__index" keeps at hand, called in turn with properties and a stale object between:
	// each key, made afresh by the script each time, still gives its own method.
	TEST_F(ClassTest, AnIndexOfItsOwnAnswersManyMethodsInTurn)
	{
		beginTable("zoo.Animal");
		registerMetaFunction(&entry<Animal____index>, "__index");
		// Six methods, one for each number, so an answer taken from the wrong key would show the
		// wrong digit.
		registerFunction(&entry<Animal__numbered<0>>, "m0");
		registerFunction(&entry<Animal__numbered<1>>, "m1");
		registerFunction(&entry<Animal__numbered<2>>, "m2");
		registerFunction(&entry<Animal__numbered<3>>, "m3");
		registerFunction(&entry<Animal__numbered<4>>, "m4");
		registerFunction(&entry<Animal__numbered<5>>, "m5");
		endTable();
		auto doomed = std::make_unique<Animal>("ghost");
		setGlobalObject("a", &this->animal);
		setGlobalObject("ghost", doomed.get());
		// Builds each key from "m" and a number at run time, and walks them upwards and then
		// downwards. Property reads and a call on another object in between disturb whatever the
		// lookup keeps.
		const char* calls = "local t = {} "
		                    "for round = 1, 3 do "
		                    "  for i = 0, 5 do t[#t + 1] = a['m' .. i](a) .. ' ' .. a.name end "
		                    "  t[#t + 1] = ghost:m2() "
		                    "  for i = 5, 0, -1 do t[#t + 1] = a['m' .. i](a) end "
		                    "end "
		                    "calls = table.concat(t, ',')";
		ASSERT_EQ(run(calls), "");
		// What a single round gives: six calls upwards with the property, one on the ghost, and
		// six downwards. Three rounds have to give this text three times.
		std::string round = "cat 0 cat,cat 1 cat,cat 2 cat,cat 3 cat,cat 4 cat,cat 5 cat,ghost 2,cat 5,cat 4,cat 3,cat 2,cat 1,cat 0";
		EXPECT_EQ(eval("calls"), round + "," + round + "," + round);
		doomed.reset();
		EXPECT_EQ(run("return ghost:m2()"), std::string(AT) + "Method self-object is NULL!");
		EXPECT_EQ(run("return ghost.m0"), std::string(AT) + "Method self-object is NULL!");
		EXPECT_EQ(eval("a:m3() .. ' ' .. a.name"), "cat 3 cat");
		EXPECT_EQ(run("return a.m6"), std::string(AT) + "Cannot find property: zoo.Animal.m6");
		// A method registered meanwhile replaces the one the lookup kept.
		beginTable("zoo.Animal");
		registerFunction(&entry<Animal__numbered<7>>, "m2");
		endTable();
		// Only m2 was exchanged, so it answers 7 while m1 must still answer 1.
		EXPECT_EQ(eval("a:m2() .. ' ' .. a:m1()"), "cat 7 cat 1");
	}

	TEST_F(ClassTest, ReceiverVerdictsAreTakenPerClass)
	{
		Box box;
		Crate crate;
		Pair pair{1.0f, 2.0f};
		Quad quad{{1.0f, 2.0f, 3.0f, 4.0f}};
		setGlobalObject("a", &this->animal);
		setGlobalObject("d", &this->dog);
		setGlobalObject("p", &this->puppy);
		setGlobalWeak("box", &box, "shop.Box");
		setGlobalWeak("crate", &crate, "shop.Crate");
		setGlobalValue("pair", &pair, sizeof(pair), "tpair");
		setGlobalValue("quad", &quad, sizeof(quad), "tquad");
		struct Case
		{
			const char* code;
			const char* error;
		};
		// One method instance sees receivers of several classes in turn; none inherits the verdict of the one before.
		for (const Case& c : {
		         Case{"zoo.Dog.bark(d)", ""},
		         Case{"zoo.Dog.bark(a)", "Method self-object is NULL!"},
		         Case{"zoo.Dog.bark(p)", ""},
		         Case{"zoo.Dog.bark(a)", "Method self-object is NULL!"},
		         Case{"shop.Crate.fill(crate)", ""},
		         Case{"shop.Crate.fill(box)", "WeakMethod self-object is NULL!"},
		         Case{"shop.Crate.fill(crate)", ""},
		         Case{"tquad.clear(quad)", ""},
		         Case{"tquad.clear(pair)", "WrapMethod self-object is NULL!"},
		         Case{"rawset(pair, '__class_name', 'tquad'); tquad.clear(pair)", "WrapMethod self-object is NULL!"},
		     })
		{
			// An empty error text stands for a call that has to succeed, and then no position is
			// expected either.
			EXPECT_EQ(run(c.code), *c.error ? dstr(AT) + c.error : dstr()) << c.code;
		}
		// The refused calls must not have written anything. The pair was copied into Lua, so the
		// native one keeps its values in any case where the binding works on its copy.
		EXPECT_EQ(box.value, 7);
		EXPECT_EQ(pair.a, 1.0f);
	}

	TEST_F(ClassTest, TheClassAnObjectWasPushedWithOutweighsARewrittenClassName)
	{
		setGlobalObject("d", &this->dog);
		// rawset() goes past "__newindex" and really changes the field. The method still accepts
		// the dog, because the class recorded at the push decides and not what the field says now.
		ASSERT_EQ(run("rawset(d, '__class_name', 'zoo.Animal')"), "");
		EXPECT_EQ(eval("d:bark()"), "rex barks");
		// Handed to the superclass's text as before the rewrite.
		EXPECT_EQ(eval("d"), "animal rex seen as zoo.Animal");
		EXPECT_EQ(eval("d.__class_name"), "zoo.Animal");
	}

	TEST_F(ClassTest, ObjectsDeletedOnAnotherThreadAreStale)
	{
		auto doomed = std::make_unique<Dog>("ghost");
		auto box = std::make_unique<Box>();
		setGlobalObject("ghost", doomed.get());
		setGlobalWeak("box", box.get(), "shop.Box");
		// Both methods run once before the deletion, so that their receivers are already known to
		// them when the other thread takes the objects away.
		ASSERT_EQ(eval("ghost:bark()"), "ghost barks");
		ASSERT_EQ(eval("box:get()"), "7");
		std::thread worker(
		    [&]()
		    {
			    doomed.reset();
			    // A Box knows nothing of Lua and has no destructor that could report its end, so
			    // it has to be forgotten by hand. This comes before the release, while the address
			    // still belongs to this object.
			    forgetObject(box.get());
			    box.reset();
		    });
		// The checks below may only start when the deletion is complete; joining the thread
		// guarantees that order.
		worker.join();
		EXPECT_EQ(run("ghost:bark()"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(run("box:get()"), dstr(AT) + "WeakMethod self-object is NULL!");
	}

	TEST_F(ClassTest, WeakMethodsTakeObjectsOfTheirClassOrASubclass)
	{
		Box box;
		Crate crate;
		crate.value = 3;
		setGlobalWeak("box", &box, "shop.Box");
		setGlobalWeak("crate", &crate, "shop.Crate");
		EXPECT_EQ(eval("box:get()"), "7");
		EXPECT_EQ(eval("crate:get()"), "3");
		ASSERT_EQ(run("crate:fill()"), "");
		// The loop in the method stores i + 1, so the last slot, number 15, holds 16 if the whole
		// crate was filled.
		EXPECT_EQ(crate.slots[15], 16);
	}

	TEST_F(ClassTest, WeakMethodsRefuseOtherReceivers)
	{
		Box box;
		setGlobalWeak("box", &box, "shop.Box");
		const dstr expected = dstr(AT) + "WeakMethod self-object is NULL!";
		// Filling a Box as if it were a Crate would write past it.
		EXPECT_EQ(run("shop.Crate.fill(box)"), expected);
		// Neither a rewritten class name nor a table put together by the script makes a valid
		// receiver, even though the pointer in both is genuine. The class table of a value class
		// is refused too.
		EXPECT_EQ(run("rawset(box, '__class_name', 'shop.Crate'); shop.Crate.fill(box)"), expected);
		EXPECT_EQ(run("shop.Box.get({ __cptr = box.__cptr, __class_name = 'shop.Box' })"), expected);
		EXPECT_EQ(run("shop.Box.get(tpair)"), expected);
		EXPECT_EQ(box.value, 7);
	}

	TEST_F(ClassTest, ForgottenWeakObjectsAreStale)
	{
		auto box = std::make_unique<Box>();
		setGlobalWeak("box", box.get(), "shop.Box");
		forgetObject(box.get());
		box.reset();
		EXPECT_EQ(run("return box:get()"), dstr(AT) + "WeakMethod self-object is NULL!");
	}

	// Thousands of neighbouring objects: forgetting some leaves every other one alive, whatever addresses they share
	// bookkeeping with; forgetting one never pushed changes nothing.
	TEST_F(ClassTest, ForgettingSomeOfManyNeighbouringObjectsLeavesTheRestAlive)
	{
		// Enough objects, packed side by side in one vector, that many of them have to share
		// whatever is kept per range of addresses. The vectors never grow, so the addresses stay
		// valid.
		const int count = 6000;
		std::vector<Box> boxes(count);
		std::vector<Box> neverPushed(count);
		lua_createtable(L, count, 0);
		for (int i = 0; i < count; ++i)
		{
			boxes[i].value = i;
			pushWeakObject(L, &boxes[i], "shop.Box");
			lua_rawseti(L, -2, i + 1);
		}
		lua_setglobal(L, "boxes");
		// Counts the wrong answers among all boxes. Place i in Lua is boxes[i - 1] here, so the
		// right value is i - 1, and the odd native indexes forgotten below are the even places in
		// the script: boxes[1] is place 2.
		const dstr check = "(function() local wrong = 0; for i = 1, #boxes do local ok, value = pcall(boxes[i].get, boxes[i]); "
		                   "local expected = (i % 2 == 1) or not forgottenEven; "
		                   "if ok ~= expected or (ok and value ~= i - 1) then wrong = wrong + 1 end end; return wrong end)()";
		// These were never handed to Lua, so forgetting them must not disturb the boxes that were.
		for (Box& box : neverPushed)
		{
			forgetObject(&box);
		}
		ASSERT_EQ(run("forgottenEven = false"), "");
		EXPECT_EQ(eval(check), "0");
		for (int i = 1; i < count; i += 2)
		{
			forgetObject(&boxes[i]);
		}
		ASSERT_EQ(run("forgottenEven = true"), "");
		EXPECT_EQ(eval(check), "0");
		// Forgets the other half as well. The last script returns the first place that still
		// answers, so 0 means that none does.
		for (int i = 0; i < count; i += 2)
		{
			forgetObject(&boxes[i]);
		}
		EXPECT_EQ(eval("(function() for i = 1, #boxes do if pcall(boxes[i].get, boxes[i]) then return i end end; return 0 end)()"), "0");
	}

	// A bound function remembers the receiver it last checked; each call must still answer for its own receiver.
	TEST_F(ClassTest, AMethodCalledOnSeveralReceiversInTurnAnswersForEach)
	{
		setGlobalObject("a", &this->animal);
		setGlobalObject("d", &this->dog);
		setGlobalObject("p", &this->puppy);
		// The same dog pushed again, and pushed as its superclass: other tables, other receiver class names.
		setGlobalObject("d2", &this->dog);
		setGlobalObject("p2", &this->puppy);
		// Pushes the same dog under its superclass's name. Since kind() answers with the class of
		// the push, the two tables of one object must give different results.
		pushObject(L, &this->dog, "zoo.Animal");
		lua_setglobal(L, "asAnimal");
		struct Case
		{
			const char* script;
			const char* expected;
		};
		const Case cases[] = {
		    {"(function() local t = {} for i = 1, 2 do t[#t + 1] = a:speak(); t[#t + 1] = d:speak(); t[#t + 1] = p:speak() end "
		     "return table.concat(t, ',') end)()",
		     "cat speaks,rex speaks,bit speaks,cat speaks,rex speaks,bit speaks"},
		    {"table.concat({d:kind(), asAnimal:kind(), d2:kind(), p:kind(), d:kind(), asAnimal:kind()}, ',')",
		     "zoo.Dog,zoo.Animal,zoo.Dog,zoo.Puppy,zoo.Dog,zoo.Animal"},
		    {"table.concat({d:bark(), p:bark(), d:bark()}, ',')", "rex barks,bit barks,rex barks"},
		    // More receivers in turn than a bound function keeps.
		    {"(function() local t = {} for round = 1, 2 do for _, x in ipairs({a, d, p, d2, asAnimal, p2}) do t[#t + 1] = x:kind() end "
		     "end return table.concat(t, ',') end)()",
		     "zoo.Animal,zoo.Dog,zoo.Puppy,zoo.Dog,zoo.Animal,zoo.Puppy,zoo.Animal,zoo.Dog,zoo.Puppy,zoo.Dog,zoo.Animal,zoo.Puppy"},
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(eval(c.script), dstr(c.expected)) << c.script;
		}
		// A receiver of the wrong class right after a right one is still refused.
		EXPECT_EQ(eval("d:bark()"), "rex barks");
		// The animal comes right after a dog that was accepted, and a dog follows it, so neither
		// verdict may carry over to the next call.
		EXPECT_EQ(run("zoo.Dog.bark(a)"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(eval("d:bark()"), "rex barks");
	}

	// A call site walking a short list in turn keeps every object of it at hand: after the first walk none is taken
	// into the entry's slots again, however their addresses fall (a slot for each address took a pair of them from
	// each other at every call), and each call still answers for its own receiver.
	TEST_F(ClassTest, ACallSiteWalkingAShortListKeepsEveryReceiver)
	{
		const int count = 12;
		std::vector<std::unique_ptr<Dog>> dogs = setGlobalDogs(count);
		// The loop has a single place where bark is called, so all twelve dogs pass through the
		// same call site.
		ASSERT_EQ(run("function walk() local t = {} for i = 1, #dogs do t[i] = dogs[i]:bark() end return table.concat(t, ',') end"), "");
		dstr expected;
		for (int i = 0; i < count; ++i)
		{
			expected += dorvik::format(i == 0 ? "dog%d barks" : ",dog%d barks", i);
		}
		EXPECT_EQ(eval("walk()"), expected);
		// Read after the first walk, which may still take receivers in. The three walks that
		// follow must leave the count as it is.
		const uint64_t takes = detail::_entryReceiverTakes();
		for (int round = 0; round < 3; ++round)
		{
			EXPECT_EQ(eval("walk()"), expected);
		}
		EXPECT_EQ(detail::_entryReceiverTakes(), takes);
	}

	// A call site walking a list of many more objects than a bound function keeps at hand, in a class with an "__index" of
	// its own: each call answers for its own receiver, and one deleted between the walks is refused while its
	// neighbours are not.
	TEST_F(ClassTest, ACallSiteWalkingManyReceiversAnswersForEach)
	{
		beginTable("zoo.Animal");
		registerMetaFunction(&entry<Animal____index>, "__index");
		endTable();
		const int count = 300;
		// Many times the number of receivers in the short walk, so they cannot be expected to be
		// remembered all at once; correct answers must not depend on it.
		std::vector<std::unique_ptr<Dog>> dogs = setGlobalDogs(count);
		// The walk counts the calls that did not answer as the dog at that place would: a deleted one fails.
		const dstr check = "(function() local wrong = 0; for round = 1, 2 do for i = 1, #dogs do "
		                   "local ok, text = pcall(function() return dogs[i]:bark() .. '/' .. dogs[i].name end); "
		                   "local expected = not (deletedThirds and i % 3 == 0); "
		                   "if ok ~= expected or (ok and text ~= 'dog' .. (i - 1) .. ' barks/dog' .. (i - 1)) then wrong = wrong + 1 end "
		                   "end end; return wrong end)()";
		ASSERT_EQ(run("deletedThirds = false"), "");
		EXPECT_EQ(eval(check), "0");
		// Starts at 2 in steps of 3, which is every place divisible by 3 in Lua: dogs[2] here is
		// place 3 there. The vector keeps its length, as only the pointers are emptied.
		for (int i = 2; i < count; i += 3)
		{
			dogs[i].reset();
		}
		ASSERT_EQ(run("deletedThirds = true"), "");
		EXPECT_EQ(eval(check), "0");
	}

	TEST_F(ClassTest, ObjectsDeletedAfterTheirMethodsRanAreStale)
	{
		auto doomed = std::make_unique<Dog>("ghost");
		setGlobalObject("ghost", doomed.get());
		setGlobalObject("alive", &this->dog);
		auto box = std::make_unique<Box>();
		setGlobalWeak("box", box.get(), "shop.Box");
		// Called twice each, so the second call already meets a receiver that the method has seen
		// before. The two box values add up to 14.
		EXPECT_EQ(eval("ghost:bark() .. ghost:bark()"), "ghost barksghost barks");
		EXPECT_EQ(eval("box:get() + box:get()"), "14");
		doomed.reset();
		forgetObject(box.get());
		box.reset();
		EXPECT_EQ(run("ghost:bark()"), dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(run("box:get()"), dstr(AT) + "WeakMethod self-object is NULL!");
		EXPECT_EQ(eval("alive:bark()"), "rex barks");
		// Asked again after a successful call on another dog, to see that this has not made the
		// deleted one acceptable.
		EXPECT_EQ(run("ghost:bark()"), dstr(AT) + "Method self-object is NULL!");
	}

	// Values that are no table, called as receivers right after an entry took tables as its last receivers: values with
	// an address of their own (functions, threads, userdata) as much as those without.
	TEST_F(ClassTest, ValuesThatAreNoTableAreRefusedByAnEntryThatKeptReceivers)
	{
		beginTable("zoo.Animal");
		registerMetaFunction(&entry<Animal____index>, "__index");
		endTable();
		setGlobalObject("a", &this->animal);
		setGlobalObject("d", &this->dog);
		ASSERT_EQ(run("for i = 1, 3 do a:speak() d:bark() end"), "");
		// Script fragments and not values, since each is pasted into a call as the receiver. The
		// later ones are a function, a thread and a userdata.
		const char* receivers[] = {"5", "'rex'", "nil", "true", "print", "coroutine.create(function() end)", "io.stdout"};
		for (const char* receiver : receivers)
		{
			const dstr expected = dstr(AT) + "Method self-object is NULL!";
			EXPECT_EQ(run(dorvik::format("zoo.Dog.bark(%s)", receiver)), expected) << receiver;
			EXPECT_EQ(run(dorvik::format("zoo.Animal.speak(%s)", receiver)), expected) << receiver;
			EXPECT_EQ(run(dorvik::format("return getmetatable(a).__index(%s, 'speak')", receiver)), expected) << receiver;
			// After every refusal the right receivers are tried again, so a refused value must not
			// have spoiled what was kept for them.
			EXPECT_EQ(eval("d:bark() .. ', ' .. a:speak()"), "rex barks, cat speaks") << receiver;
		}
	}

	// The receiver leaves the arguments: the body and the count check see only the script's own, for each kind.
	TEST_F(ClassTest, MethodsCountTheArgumentsAfterTheirReceiver)
	{
		Box box;
		Pair pair{1.0f, 2.0f};
		setGlobalObject("a", &this->animal);
		setGlobalWeak("box", &box, "shop.Box");
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		struct Case
		{
			const char* script;
			std::string expected;
		};
		// In "a:speak('now', 'twice')" the message speaks of two arguments and lists just these
		// two, so the receiver, which Lua passes as the first one, is not counted.
		const Case cases[] = {
		    {"return a:speak()", "cat speaks"},
		    {"return a:speak('now')", "cat speaks now"},
		    {"return a:speak('now', 'twice')",
		     std::string(AT) + "Cannot call speak([string])! 2 arguments received, not in allowed arguments set: 0, 1\nargs: now, twice"},
		    {"return box:get()", "7"},
		    {"return box:get(1)", std::string(AT) + "Cannot call get()! 1 arguments received, not in allowed arguments set: 0\nargs: 1"},
		    {"return p:sum()", "3"},
		    {"return p:sum(1)", std::string(AT) + "Cannot call sum()! 1 arguments received, not in allowed arguments set: 0\nargs: 1"},
		};
		for (int round = 0; round < 2; ++round)
		{
			// The second round goes through a class's own "__index", whose methods are answered from what it kept.
			if (round == 1)
			{
				// Changes the class between the rounds, so the same expectations are checked once
				// with a plain method table and once with the native lookup.
				beginTable("zoo.Animal");
				registerMetaFunction(&entry<Animal____index>, "__index");
				endTable();
			}
			for (const Case& c : cases)
			{
				dstr result = run(c.script);
				if (result == "")
				{
					result = eval(dstr(c.script).replace("return ", ""));
				}
				EXPECT_EQ(result, c.expected) << c.script << " in round " << round;
			}
		}
	}

	TEST_F(ClassTest, ACopiedPointerFieldNamesNoObjectEvenRightAfterItsObjectWasUsed)
	{
		Box box;
		setGlobalWeak("box", &box, "shop.Box");
		setGlobalObject("d", &this->dog);
		// The genuine box is used first, so the copied pointer in the next line belongs to an
		// object that was accepted a moment before.
		EXPECT_EQ(eval("box:get()"), "7");
		EXPECT_EQ(run("shop.Box.get({ __cptr = box.__cptr, __class_name = 'shop.Box' })"), dstr(AT) + "WeakMethod self-object is NULL!");
		EXPECT_EQ(eval("d:bark()"), "rex barks");
		// Goes one step further than the box: the copy has the right pointer, class name and
		// metatable, and is still not the table that was pushed.
		EXPECT_EQ(run("zoo.Dog.bark(setmetatable({ __cptr = d.__cptr, __class_name = 'zoo.Dog' }, getmetatable(d)))"),
		          dstr(AT) + "Method self-object is NULL!");
		EXPECT_EQ(eval("box:get()"), "7");
	}

	TEST_F(ClassTest, WeakObjectsWithoutTextOfTheirOwnShowTheirClass)
	{
		Box box;
		setGlobalWeak("box", &box, "shop.Box");
		// Lua's own tostring() fails, as neither the class nor a superclass has a text for it,
		// whereas the display text used for logging falls back on the class name.
		EXPECT_EQ(run("tostring(box)"), dstr("Cannot call superclass method of 'shop.Box.__tostring', it does not exists!"));
		lua_getglobal(L, "box");
		EXPECT_EQ(toDisplayString(-1), "shop.Box");
		lua_pop(L, 1);
	}

	TEST_F(ClassTest, WrapMethodsWorkOnTheScriptsCopy)
	{
		Pair pair{1.0f, 2.0f};
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		EXPECT_EQ(eval("p:sum()"), "3");
		EXPECT_EQ(eval("p.a"), "1");
		// Adding the pair to itself gives 2 and 4, whose sum is 6. The result is a new object with
		// methods of its own, so the calls can be chained.
		EXPECT_EQ(eval("p:add(p):sum()"), "6");
		EXPECT_EQ(run("return p.z"), dstr(AT) + "Cannot find property: tpair.z");
		EXPECT_EQ(eval("getmetatable(p.__cptr)"), "nil");
	}

	// Covers a receiver of another class, one whose name was changed to the right class, and a
	// plain number. The call on a genuine quad succeeds, so three warnings remain.
	TEST_F(ClassTest, WrapMethodsRefuseReceiversOfOtherClassesOrTooSmall)
	{
		Pair pair{1.0f, 2.0f};
		Quad quad{{1.0f, 2.0f, 3.0f, 4.0f}};
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		setGlobalValue("q", &quad, sizeof(quad), "tquad");
		const dstr expected = dstr(AT) + "WrapMethod self-object is NULL!";
		EXPECT_EQ(run("tquad.clear(p)"), expected);
		// A pair renamed to a quad is still only 8 bytes: clearing 16 would write past it.
		EXPECT_EQ(run("rawset(p, '__class_name', 'tquad'); tquad.clear(p)"), expected);
		EXPECT_EQ(run("tpair.sum(5)"), expected);
		EXPECT_EQ(run("tquad.clear(q)"), "");
		EXPECT_EQ(countLogged("WARNING: WrapMethod self-object is NULL!"), 3);
	}

	TEST_F(ClassTest, WrapOperandsAreCheckedForTheirClass)
	{
		Pair pair{1.0f, 2.0f};
		Quad quad{{1.0f, 2.0f, 3.0f, 4.0f}};
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		setGlobalValue("q", &quad, sizeof(quad), "tquad");
		// The message depends on what was passed: an object of another class is shown by its class
		// name, a plain table as "table", and a value that is no table at all is turned away by
		// the letter "l" before its class matters.
		EXPECT_EQ(run("p:add(q)"), dstr(AT) + "Error calling add(lua wrap object), passed argument 1 as a tquad, expected tpair");
		EXPECT_EQ(run("p:add({})"), dstr(AT) + "Error calling add(lua wrap object), passed argument 1 as a table, expected tpair");
		EXPECT_EQ(run("p:add(5)"),
		          dstr(AT) + "Error calling add(lua wrap object), passed argument 1 as a number, expected lua wrap object");
	}

	TEST_F(ClassTest, WrapSubclassesAreAcceptedWhereTheirSuperclassIs)
	{
		Pair pair{2.0f, 5.0f};
		setGlobalValue("p", &pair, sizeof(pair), "tpair");
		setGlobalValue("p2", &pair, sizeof(pair), "tpair2");
		// 2 + 5 = 7 for the subclass object itself, and 14 after adding the two equal pairs. A
		// subclass is thus accepted both as the receiver and as an operand.
		EXPECT_EQ(eval("tpair.sum(p2)"), "7");
		EXPECT_EQ(eval("p:add(p2):sum()"), "14");
		EXPECT_EQ(run("tpair2.sumTwice(p2)"), dstr(AT) + "Cannot call _pushSuperSelf() without subclassing MethodGeneric!");
		// The opposite direction is refused: an object of the superclass is no receiver for a
		// method of the subclass.
		EXPECT_EQ(run("tpair2.sumTwice(p)"), dstr(AT) + "WrapMethod self-object is NULL!");
	}

	// tquad registers no "__index" of its own, unlike tpair, so the lookup for a quad is that of
	// bindra.WrapClass, which does not know clear. The method can be reached through the class
	// table, as in tquad.clear(q).
	TEST_F(ClassTest, WrapBaseKindEntriesFindNoMethodsOfTheValueClass)
	{
		Quad quad{{1.0f, 2.0f, 3.0f, 4.0f}};
		setGlobalValue("q", &quad, sizeof(quad), "tquad");
		EXPECT_EQ(run("return q:clear()"), dstr(AT) + "Cannot find property: bindra.WrapClass.clear");
		EXPECT_EQ(run("return tostring(q)"), dstr("Cannot call superclass method of 'tquad.__tostring', it does not exists!"));
	}
} // namespace bindra::test
