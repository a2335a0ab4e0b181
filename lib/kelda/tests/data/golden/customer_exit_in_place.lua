return
{
	function()
		tarvos.gameState.map:queueDestroyMapObject(self)
	end,
}
