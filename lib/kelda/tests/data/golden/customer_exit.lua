return
{
	function()
		self:moveTo(40, 60)
	end,

	function()
		tarvos.actions.waitWhile(self:isMoving())
	end,

	function()
		tarvos.gameState.map:queueDestroyMapObject(self)
	end,
}
