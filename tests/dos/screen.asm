; SCREEN.COM: writes the text screen to standard output as it stands: the
; 80 x 25 cells of the active page (page N at B800:N*1000h), each a
; character and its attribute, then that page's cursor, its column and its
; row. Errorlevel 1 when a write fails.
        cpu 8086
        org 100h

CELLS equ 80 * 25
BIOS_DATA equ 40h
CURSOR equ 50h                      ; column, row of page 0; each page's follows
PAGE_BYTES equ 1000h

start:
        mov ah, 0Fh                 ; BH: the active page
        int 10h
        mov bl, bh
        xor bh, bh
        mov [page], bx
        mov ax, PAGE_BYTES
        mul bx
        mov dx, ax
        mov bx, 1
        mov ax, 0B800h
        mov cx, 2 * CELLS
        call write
        jc .failed
        mov dx, [page]
        shl dx, 1
        add dx, CURSOR
        mov bx, 1
        mov ax, BIOS_DATA
        mov cx, 2
        call write
        jc .failed
        mov ax, 4C00h
        int 21h
.failed:
        mov ax, 4C01h
        int 21h

; Writes CX bytes from AX:DX to handle BX. Carry when not all were written.
write:
        push ds
        mov ds, ax
        mov ah, 40h
        int 21h
        pop ds
        jc .done
        cmp ax, cx
        je .done
        stc
.done:
        ret

page:   dw 0
