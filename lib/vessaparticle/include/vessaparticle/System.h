#pragma once

#include <cstdint>
#include <map>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/String.h"
#include "vessaparticle/ActiveObject.h"
#include "vessaparticle/AffectorContainer.h"

namespace dorvik
{
	class StreamBase;
} // namespace dorvik

namespace dorvikxml
{
	class Document;
	class Node;
} // namespace dorvikxml

namespace vessaparticle
{
	class Affector;
	class Emitter;
	class Space;
	struct TextureEntry;

	// One particle effect from one XML file: spaces with their emitters, the affectors (owned here,
	// applied by the spaces that name them) and the textures the emitters draw (owned by the cache).
	class System : public ActiveObject, public AffectorContainer
	{
	public:
		// The most particles the emitters of one file may hold together (the sum of their limits): a
		// million quads are 144 MB of vertices and tens of milliseconds to build, all one frame can take.
		// A loader lowers the limits of the emitters that come last; the quad build benchmark measures up to it.
		static constexpr int maxParticles = 1000000;
		// The most spaces, the most emitters and the most affectors one file may hold, each kind counted
		// over the whole file: the game's effects use a handful, and each costs a draw or a pass over the
		// particles every frame. A loader skips those past it.
		static constexpr int maxObjectsPerKind = 1000;

		dstr filename;
		bool loaded = false;
		// Owned, in document order.
		darray<Space*> spaces;
		dmap<dstr, TextureEntry*> textures;
		// What each affector was made from ("type", its final "name" and its attributes), so copies can remake it.
		std::map<Affector*, dmap<dstr, dstr>> affectorProperties;
		// The names of the affectors each space applies, in document order.
		std::map<Space*, darray<dstr>> spaceAffectorReferences;
		std::map<Emitter*, dstr> emitterTextureReferences;

		// An empty name becomes a generated "System<n>".
		System(const dstr& filename, const dstr& name);
		// An independent copy sharing only the texture entries.
		System(const System& other);
		System& operator=(const System&) = delete;
		~System() override;

		// Reads filename from the resources; throws on a missing reference or affector kind.
		void load();
		// The same from an XML text in a stream (the position is left unchanged).
		void load(dorvik::StreamBase& stream);
		// Advances every enabled space, in whole fixed steps where a space has them.
		void update(float timeDelta);
		bool registerSpace(Space* space);
		// False when the name is taken or the entry is already registered under another name.
		bool registerTexture(TextureEntry* entry, const dstr& name);
		Space* getSpace(const dstr& name) const;
		Emitter* getEmitter(const dstr& name) const;
		darray<Emitter*> getEmitters() const;

	protected:
		bool _startLoading(bool fromFile);
		void _deleteContents();
		void _load(dorvikxml::Document& document);
		void _loadSpace(dorvikxml::Node* node);
		void _loadEmitter(dorvikxml::Node* node, Space* space);
		void _loadAffector(dorvikxml::Node* node, Space* space);
		void _loadTexture(dorvikxml::Node* node, Emitter* emitter);
		void _assignReferences();
		// Load-time bounds of what a file asks for, each lowered value logged as a warning naming the file.
		void _limitSpace(Space* space);
		void _limitEmitter(Emitter* emitter);
		void _warnClamped(const dstr& object, const dstr& text);
		// True while held is below maxObjectsPerKind; the first refusal of a load warns.
		bool _admit(int held, const char* kinds, bool& refused);

	private:
		// What the load in progress has made so far, so each new object is checked in constant time.
		struct LoadTotals
		{
			int emitters = 0;
			// The sum of the emitters' limits.
			int64_t limits = 0;
			bool refusedSpaces = false;
			bool refusedEmitters = false;
			bool refusedAffectors = false;
		};
		LoadTotals _totals;
	};
} // namespace vessaparticle
